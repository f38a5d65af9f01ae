// Motif geometry: the vocabulary, the shape outlines and the block cell.
#pragma once

#include "geometry/block.h"
#include "geometry/motif.h"
#include "geometry/shape.h"
#include "geometry/spec.h"
