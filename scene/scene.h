// The scene engine.
#pragma once

#include "scene/orvane_scene.h"
