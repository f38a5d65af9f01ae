# Makes Orvane.saver carry its own libraries. Run after each build as
#   cmake -D BUNDLE=<path>/Orvane.saver -P bundle_libraries.cmake
# It copies every library that the bundle's executable needs outside the system (/usr/lib,
# /System), and those that they need in turn, into Contents/Frameworks, and points every
# reference at the copy through @loader_path, so nothing is looked up in Homebrew's folders at
# run time. With Cairo linked from static archives there may be nothing to copy.
cmake_minimum_required(VERSION 3.22)
if(NOT BUNDLE)
  message(FATAL_ERROR "bundle_libraries.cmake: set BUNDLE to the path of Orvane.saver")
endif()
set(executable ${BUNDLE}/Contents/MacOS/Orvane)
set(frameworks ${BUNDLE}/Contents/Frameworks)
file(REMOVE_RECURSE ${frameworks})  # a fresh link references nothing copied before

# The install names <binary> references, without its own.
function(references_of binary out)
  execute_process(COMMAND otool -L ${binary} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" lines "${listing}")
  list(REMOVE_AT lines 0)  # "<binary>:"
  get_filename_component(own ${binary} NAME)
  set(found)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]+(.+) \\(compatibility version")
      get_filename_component(name ${CMAKE_MATCH_1} NAME)
      if(NOT name STREQUAL own)
        list(APPEND found ${CMAKE_MATCH_1})
      endif()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# 1. Walk the references from the executable; `origin_<name>` is where a copied library came
# from, which @loader_path and @rpath references of Homebrew's libraries are relative to.
get_filename_component(origin_Orvane ${executable} DIRECTORY)
set(queue ${executable})
while(queue)
  list(POP_FRONT queue binary)
  get_filename_component(binary_name ${binary} NAME)
  references_of(${binary} references)
  foreach(reference IN LISTS references)
    if(reference MATCHES "^(/usr/lib/|/System/)")
      continue()
    endif()
    # 2. Find the library the reference means on this machine.
    string(REGEX REPLACE "^@(rpath|loader_path)/" "${origin_${binary_name}}/" source ${reference})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "bundle_libraries.cmake: ${binary_name} needs ${reference}, "
                          "which is not at ${source}")
    endif()
    get_filename_component(name ${source} NAME)
    # 3. Copy it once (Homebrew's files are read-only) and name it by where it now lies.
    if(NOT EXISTS ${frameworks}/${name})
      file(MAKE_DIRECTORY ${frameworks})
      file(REAL_PATH ${source} real)
      file(COPY_FILE ${real} ${frameworks}/${name})
      file(CHMOD ${frameworks}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      execute_process(COMMAND install_name_tool -id @loader_path/../Frameworks/${name}
                              ${frameworks}/${name} COMMAND_ERROR_IS_FATAL ANY)
      get_filename_component(origin_${name} ${real} DIRECTORY)
      list(APPEND queue ${frameworks}/${name})
    endif()
    # 4. Point the reference at the copy.
    if(binary STREQUAL executable)
      set(target @loader_path/../Frameworks/${name})
    else()
      set(target @loader_path/${name})
    endif()
    execute_process(COMMAND install_name_tool -change ${reference} ${target} ${binary}
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endwhile()
