// Not an Apple header: lets clang compile GNUstep's headers with ARC on Linux. Debian builds
// GNUstep on GCC's Objective-C runtime, whose header reads an object's class through `id` as
// a structure; clang's `id` is opaque and rejects that. The one inline function doing it is
// compiled under another name, with a parameter of the structure's own type; nothing here
// uses it.
#pragma once

#define object_getClass(parameter) qz_check_object_getClass(struct objc_object* object)
#include_next <objc/runtime.h>
#undef object_getClass
