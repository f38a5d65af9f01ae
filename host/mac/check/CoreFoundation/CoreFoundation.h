// Declarations for checking, not an implementation: the few Core Foundation types the macOS
// adapter and the other stubs here use, with Apple's spelling, so that
// scripts/check_mac_adapter.sh can compile the adapter on Linux. Nothing here links or runs.
#pragma once

#include <stdint.h>

typedef double CFTimeInterval;
typedef const void* CFTypeRef;
typedef const struct __CFString* CFStringRef;
