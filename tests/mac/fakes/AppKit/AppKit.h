// The framework as the view sees it under test: tests/mac/fakes/apple_fakes.h.
#import "../apple_fakes.h"
