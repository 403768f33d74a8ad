# cmake -DSOURCE_DIR=... -P check_layers.cmake
# The folders are layers: a file may include its own folder and the layers below it,
# never a layer above or a folder beside it on the same level. Tests and their support
# (*_test.cc, *_testing.*) may also use the test support of testing/ and e2e/.
# Fails, naming each include that breaks the order.
set(levels
  io 0
  problem 1  solver 2  output 3
  run 4
  exact 5  figure 5  cli 5
  batch 6  plot 6  fit 6
  python 7)
list(LENGTH levels count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET levels ${i} folder)
  list(GET levels ${j} level)
  set(level_${folder} ${level})
  list(APPEND folders ${folder})
endforeach()

set(faults)
foreach(folder IN LISTS folders)
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cc)
  foreach(path IN LISTS files)
    get_filename_component(name ${path} NAME)
    set(test_file OFF)
    if(name MATCHES "_test\\.cc$|_testing\\.(h|cc)$")
      set(test_file ON)
    endif()
    file(STRINGS ${path} includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" target "${line}")
      if(target STREQUAL folder)
        continue()
      endif()
      if(DEFINED level_${target})
        if(level_${target} LESS level_${folder})
          continue()
        endif()
      elseif(test_file AND target MATCHES "^(testing|e2e)$")
        continue()
      endif()
      list(APPEND faults "${folder}/${name}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "includes against the order of the layers:\n  ${shown}")
endif()
message(STATUS "every include runs down the layers")
