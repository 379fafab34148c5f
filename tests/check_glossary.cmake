# Fails when the glossary of HACKING.md names a file that is not in the tree,
# or an identifier that its file does not hold as a whole word; also when
# the glossary has no rows at all, so that a reshaped table cannot pass
# unchecked. The glossary is the "## Glossary" section, a table of rows
#   | `Name` | meaning | `path/of/the/file` |
#   cmake -DSOURCE=<source tree> -P check_glossary.cmake
cmake_minimum_required(VERSION 3.25)

set(guide ${SOURCE}/HACKING.md)
if(NOT EXISTS ${guide})
  message(FATAL_ERROR "no HACKING.md in ${SOURCE}")
endif()

# One list element a line: the characters that mean something to CMake
# lists are taken out first (no glossary row needs them).
file(READ ${guide} text)
string(REPLACE ";" "," text "${text}")
string(REPLACE "[" "(" text "${text}")
string(REPLACE "]" ")" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(faults "")
set(rows 0)
set(inside FALSE)
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "^## ")
    if(line MATCHES "^## Glossary")
      set(inside TRUE)
    else()
      set(inside FALSE)
    endif()
    continue()
  endif()
  if(NOT inside OR NOT line MATCHES "^\\|")
    continue()
  endif()
  # The header and the line under it.
  if(line MATCHES "^\\| *Name *\\| *Meaning *\\| *File *\\| *$" OR line MATCHES "^\\|[-|: ]+\\| *$")
    continue()
  endif()
  if(NOT line MATCHES "^\\| `([A-Za-z_][A-Za-z0-9_]*)` \\| [^|]*[^| ][^|]* \\| `([^`|]+)` \\| *$")
    list(APPEND faults "HACKING.md line ${number} is not a row | `Name` | meaning | `file` |: ${line}")
    continue()
  endif()
  set(name ${CMAKE_MATCH_1})
  set(path ${CMAKE_MATCH_2})
  math(EXPR rows "${rows} + 1")
  if(path MATCHES "^/" OR path MATCHES "(^|/)\\.\\.(/|$)")
    list(APPEND faults "${name}: ${path} is not a path inside the tree")
    continue()
  endif()
  if(NOT EXISTS ${SOURCE}/${path} OR IS_DIRECTORY ${SOURCE}/${path})
    list(APPEND faults "${name}: no file ${path}")
    continue()
  endif()
  file(READ ${SOURCE}/${path} code)
  # A line break on either side lets the word stand at the file's start or end.
  if(NOT "\n${code}\n" MATCHES "[^A-Za-z0-9_]${name}[^A-Za-z0-9_]")
    list(APPEND faults "${name}: not in ${path} as a whole word")
  endif()
endforeach()

if(rows EQUAL 0)
  list(APPEND faults "no glossary rows found under \"## Glossary\" in HACKING.md")
endif()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "the glossary of HACKING.md does not match the code:\n  ${text}")
endif()
message(STATUS "glossary: ${rows} names checked")
