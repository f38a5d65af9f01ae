#include "compositor/frame.h"
