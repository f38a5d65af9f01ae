# Signs Orvane.saver from the inside out, as Apple asks: each library in Contents/Frameworks
# first, then the bundle, whose signature seals them and its executable. Not `codesign
# --deep`, which signs nested code with the outer item's options and misses code it does not
# recognise as nested. Run as
#   cmake -D BUNDLE=<path>/Orvane.saver [-D IDENTITY=<identity>] -P sign_bundle.cmake
# IDENTITY defaults to "-", an ad-hoc signature, which Apple silicon needs at the least.
cmake_minimum_required(VERSION 3.22)
if(NOT BUNDLE)
  message(FATAL_ERROR "sign_bundle.cmake: set BUNDLE to the path of Orvane.saver")
endif()
if(NOT IDENTITY)
  set(IDENTITY -)
endif()
file(GLOB libraries ${BUNDLE}/Contents/Frameworks/*.dylib)
foreach(library IN LISTS libraries)
  execute_process(COMMAND codesign --force --sign ${IDENTITY} ${library}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND codesign --force --sign ${IDENTITY} ${BUNDLE} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND codesign --verify --strict ${BUNDLE} COMMAND_ERROR_IS_FATAL ANY)
