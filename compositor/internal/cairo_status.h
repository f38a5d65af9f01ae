// Cairo reports failure through a status on each surface and context; this turns one into the
// libraries' exception. Internal to the compositor.
#pragma once

#include <cairo.h>

#include <new>
#include <string>

#include "foundation/error.h"

namespace orvane::compositing {

// Nothing for success; std::bad_alloc when out of memory; else orvane::Error
// ("CONTEXT: Cairo's message").
inline void throwIfFailed(cairo_status_t status, const std::string& context) {
    if (status == CAIRO_STATUS_SUCCESS) return;
    if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
    throw Error(context + ": " + cairo_status_to_string(status));
}

}  // namespace orvane::compositing
