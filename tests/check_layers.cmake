# Fails when the product's code includes against its layers: a folder may
# include its own headers and those of the layers below it, never of one
# beside or above it; and no two files (a header with its source) include
# each other, directly or round a longer circle.
#   cmake -DSOURCE=<source tree> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

# The layers, lowest first; folders on one line stand side by side.
set(layers
  "native"
  "base"
  "engine"
  "text graph print database serial"
  "shell/workbench"
  "shell/widgets"
  "shell/search shell/print shell/database"
  "shell/mainwindow"
  "shell/app")

set(rank 0)
foreach(layer IN LISTS layers)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(rank_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# The folder a path of the tree belongs to; empty for none of the layers.
function(folder_of path out)
  set(${out} "" PARENT_SCOPE)
  foreach(layer IN LISTS layers)
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder IN LISTS folders)
      string(FIND "${path}" "${folder}/" at)
      if(at EQUAL 0)
        string(LENGTH "${folder}/" n)
        string(SUBSTRING "${path}" ${n} -1 rest)
        string(FIND "${rest}" "/" slash)
        if(slash EQUAL -1)
          set(${out} ${folder} PARENT_SCOPE)
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

set(faults "")
set(edges "")
file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*.h ${SOURCE}/*.cpp)
foreach(file IN LISTS files)
  folder_of(${file} from)
  if(from STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "\\.(h|cpp)$" "" unit ${file})
  file(STRINGS ${SOURCE}/${file} lines REGEX "^#include \"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    # The native engine includes its own headers by their bare names.
    if(from STREQUAL "native" AND NOT header MATCHES "/")
      set(header "native/${header}")
    endif()
    folder_of(${header} to)
    if(to STREQUAL "")
      continue()
    endif()
    if(NOT to STREQUAL from AND NOT rank_${to} LESS rank_${from})
      list(APPEND faults "${file} includes ${header}: ${to} is not below ${from}")
    endif()
    string(REGEX REPLACE "\\.h$" "" target ${header})
    if(NOT target STREQUAL unit)
      list(APPEND edges "${unit}>${target}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES edges)

# Take away every unit that includes nothing left, until none is: the edges
# that remain run round a circle.
while(TRUE)
  set(includers "")
  foreach(edge IN LISTS edges)
    string(REGEX REPLACE ">.*" "" a "${edge}")
    list(APPEND includers ${a})
  endforeach()
  set(kept "")
  foreach(edge IN LISTS edges)
    string(REGEX REPLACE ".*>" "" b "${edge}")
    if(b IN_LIST includers)
      list(APPEND kept "${edge}")
    endif()
  endforeach()
  list(LENGTH edges before)
  list(LENGTH kept after)
  set(edges ${kept})
  if(after EQUAL before)
    break()
  endif()
endwhile()
foreach(edge IN LISTS edges)
  string(REPLACE ">" " includes " edge "${edge}")
  list(APPEND faults "${edge}, which comes back round to it")
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the layers:\n  ${text}")
endif()
