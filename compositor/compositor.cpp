#include "compositor/compositor.h"
