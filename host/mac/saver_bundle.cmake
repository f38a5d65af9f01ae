# The macOS screen-saver bundle: Orvane.saver, a loadable bundle holding QZOrvaneSaverView.
# After each build the non-system libraries it links are copied inside it and it is signed
# ad hoc, inside out (Apple silicon runs no unsigned code); `cmake --install` or the
# saver-install target puts it in the user's screen-saver folder. Architecture and deployment target come from
# CMAKE_OSX_ARCHITECTURES and CMAKE_OSX_DEPLOYMENT_TARGET, set for the whole project.
enable_language(OBJCXX)
file(GLOB orvane_saver_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/mac/*.mm)
add_library(Orvane MODULE ${orvane_saver_sources})
set_target_properties(Orvane PROPERTIES
  BUNDLE TRUE
  BUNDLE_EXTENSION saver
  MACOSX_BUNDLE_INFO_PLIST ${CMAKE_CURRENT_SOURCE_DIR}/mac/Info.plist)
target_compile_options(Orvane PRIVATE -fobjc-arc -Wundeclared-selector)
target_link_libraries(Orvane PRIVATE orvane_host
  "-framework ScreenSaver" "-framework AppKit" "-framework QuartzCore"
  "-framework CoreGraphics")

# Signing comes last: install_name_tool invalidates a signature.
add_custom_command(TARGET Orvane POST_BUILD
  COMMAND ${CMAKE_COMMAND} -D BUNDLE=$<TARGET_BUNDLE_DIR:Orvane>
          -P ${CMAKE_CURRENT_SOURCE_DIR}/mac/bundle_libraries.cmake
  COMMAND ${CMAKE_COMMAND} -D BUNDLE=$<TARGET_BUNDLE_DIR:Orvane>
          -P ${CMAKE_CURRENT_SOURCE_DIR}/mac/sign_bundle.cmake
  VERBATIM)

set(ORVANE_SCREEN_SAVERS_DIR "$ENV{HOME}/Library/Screen Savers" CACHE PATH
    "Where Orvane.saver is installed")
# Copied as built: install(TARGETS) could rewrite the binary and break its signature.
install(DIRECTORY $<TARGET_BUNDLE_DIR:Orvane> DESTINATION ${ORVANE_SCREEN_SAVERS_DIR}
        USE_SOURCE_PERMISSIONS)
add_custom_target(saver-install
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORVANE_SCREEN_SAVERS_DIR}/Orvane.saver
  COMMAND ditto $<TARGET_BUNDLE_DIR:Orvane> ${ORVANE_SCREEN_SAVERS_DIR}/Orvane.saver
  VERBATIM)
add_dependencies(saver-install Orvane)
