// The foundations: random source, inks and palettes, and the layer-and-animation platform.
#pragma once

#include "foundation/animation.h"
#include "foundation/color.h"
#include "foundation/hypot.h"
#include "foundation/coordinates.h"
#include "foundation/image.h"
#include "foundation/ink.h"
#include "foundation/layer.h"
#include "foundation/media_clock.h"
#include "foundation/path.h"
#include "foundation/random.h"
#include "foundation/timing.h"
#include "foundation/transaction.h"
