# Makes Orvane.saver carry its own libraries. Run after each build as
#   cmake -D BUNDLE=<path>/Orvane.saver -P bundle_libraries.cmake
# It copies every library that the bundle's executable needs outside the system (/usr/lib,
# /System), and those that they need in turn, into Contents/Frameworks, and points every
# reference at the copy through @loader_path, so nothing is looked up in Homebrew's folders at
# run time. With Homebrew's Cairo that is Cairo and its dependencies (see the README).
# A reference through @rpath is looked up in the run paths of the library that makes it and
# of those that loaded it, as dyld does; @loader_path is that library's original folder.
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

# The run paths (LC_RPATH) <binary> names, with @loader_path made the folder <origin>; those
# relative to the host program (@executable_path) mean nothing for a bundle and are left out.
function(run_paths_of binary origin out)
  execute_process(COMMAND otool -l ${binary} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" lines "${listing}")
  set(found)
  set(in_rpath FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*cmd LC_RPATH$")
      set(in_rpath TRUE)
    elseif(in_rpath AND line MATCHES "^[ \t]*path (.+) \\(offset [0-9]+\\)$")
      set(path ${CMAKE_MATCH_1})
      string(REGEX REPLACE "^@loader_path" "${origin}" path "${path}")
      if(NOT path MATCHES "^@")
        list(APPEND found ${path})
      endif()
      set(in_rpath FALSE)
    elseif(line MATCHES "^[ \t]*cmd ")
      set(in_rpath FALSE)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# 1. Walk the references from the executable; `origin_<name>` is where a copied library came
# from, the folder @loader_path means in its references and run paths.
# `search_<name>` the run paths an @rpath reference of it is looked up in: its own, then its
# loader's.
get_filename_component(origin_Orvane ${executable} DIRECTORY)
run_paths_of(${executable} ${origin_Orvane} search_Orvane)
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
    if(reference MATCHES "^@rpath/(.+)")
      set(rest ${CMAKE_MATCH_1})
      set(source)
      foreach(path IN LISTS search_${binary_name})
        if(EXISTS ${path}/${rest})
          set(source ${path}/${rest})
          break()
        endif()
      endforeach()
      if(NOT source)
        message(FATAL_ERROR "bundle_libraries.cmake: ${binary_name} needs ${reference}, which "
                            "is in none of its run paths (${search_${binary_name}})")
      endif()
    else()
      string(REGEX REPLACE "^@loader_path/" "${origin_${binary_name}}/" source ${reference})
      if(NOT EXISTS ${source})
        message(FATAL_ERROR "bundle_libraries.cmake: ${binary_name} needs ${reference}, "
                            "which is not at ${source}")
      endif()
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
      run_paths_of(${frameworks}/${name} ${origin_${name}} own_paths)
      set(search_${name} ${own_paths} ${search_${binary_name}})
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
