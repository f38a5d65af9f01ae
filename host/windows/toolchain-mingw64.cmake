# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread).
# ORVANE_WINDOWS_PREFIX names the folder holding the static cairo, pixman and libpng built by
# scripts/windows_deps.sh; pkg-config looks only there.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(orvane_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${orvane_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${orvane_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${orvane_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${orvane_mingw} ${ORVANE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The compiler checks read this file again without the cache: they must not unset it.
if(ORVANE_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${ORVANE_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
# Everything static, the C and C++ runtimes included, so the programs need no DLL of ours.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# GCC 12's -Wrestrict misfires inside libstdc++'s std::string at -O3 (a known false positive):
# its dozens of lines would hide real warnings.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
# No symbols in what is shipped: they would double the files' size.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
