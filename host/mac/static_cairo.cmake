# Cairo goes inside Orvane.saver, not beside it: the screen-saver host loads the bundle on
# machines without Homebrew, in a sandbox that may refuse libraries from outside the bundle.
# Every library Cairo needs (`pkg-config --static --libs cairo`: cairo, pixman and their own
# dependencies) is linked from its static archive where one exists; a library without one is
# linked as a dylib and copied into the bundle after the build (bundle_libraries.cmake).
# Homebrew's formulae build with Meson and install no archives, so with Homebrew every one is
# a dylib, X11's and xcb's among them (the README lists them). The system's own libraries stay
# dynamic. Included from the top level, before any target links
# PkgConfig::CAIRO.
set(orvane_cairo_links)
set(orvane_cairo_names ${CAIRO_STATIC_LIBRARIES})
list(REMOVE_DUPLICATES orvane_cairo_names)  # pkg-config repeats shared dependencies
foreach(name IN LISTS orvane_cairo_names)
  find_library(ORVANE_ARCHIVE_${name} NAMES lib${name}.a PATHS ${CAIRO_STATIC_LIBRARY_DIRS}
               NO_DEFAULT_PATH)
  if(ORVANE_ARCHIVE_${name})
    list(APPEND orvane_cairo_links ${ORVANE_ARCHIVE_${name}})
  else()
    list(APPEND orvane_cairo_links -l${name})
  endif()
endforeach()
# "-framework X" arrives as two list items; the linker needs them as one option.
string(REPLACE "-framework;" "SHELL:-framework " orvane_cairo_options
       "${CAIRO_STATIC_LDFLAGS_OTHER}")
set_property(TARGET PkgConfig::CAIRO PROPERTY INTERFACE_LINK_LIBRARIES ${orvane_cairo_links})
set_property(TARGET PkgConfig::CAIRO PROPERTY INTERFACE_LINK_DIRECTORIES
             ${CAIRO_STATIC_LIBRARY_DIRS})
set_property(TARGET PkgConfig::CAIRO PROPERTY INTERFACE_LINK_OPTIONS ${orvane_cairo_options})
message(STATUS "Cairo for Orvane.saver: ${orvane_cairo_links}")
