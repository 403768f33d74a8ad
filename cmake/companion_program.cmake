# ade1d_companion_program(FOLDER PROGRAM LINKS libraries... [TEST_LINKS libraries...]
#                         [RUNS programs...])
# One companion program from its folder: a library of every .cc but the main, the tests
# (*_test.cc) and their support (*_testing.cc); the program from main.cc; one test program
# of the folder's tests under CTest; the program and its manual page installed.
# RUNS names the built programs the tests run; each is handed to them as
# ADE1D_<NAME>_BINARY (ade1d-plot as ADE1D_PLOT_BINARY, ade1d itself as ADE1D_BINARY).
function(ade1d_companion_program folder program)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS;TEST_LINKS;RUNS")
  set(dir ${PROJECT_SOURCE_DIR}/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cc)
  list(FILTER sources EXCLUDE REGEX "(_test|_testing|/main)\\.cc$")
  add_library(ade1d_${folder} STATIC ${sources})
  target_link_libraries(ade1d_${folder} PUBLIC ${arg_LINKS})

  add_executable(${program} ${dir}/main.cc)
  target_link_libraries(${program} PRIVATE ade1d_${folder})

  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cc)
  file(GLOB testing CONFIGURE_DEPENDS ${dir}/*_testing.cc)
  if(BUILD_TESTING AND tests)
    add_executable(${folder}_tests ${tests} ${testing})
    target_link_libraries(${folder}_tests PRIVATE ade1d_${folder} ade1d_testing ${arg_TEST_LINKS}
                                                  GTest::gtest_main)
    target_compile_definitions(${folder}_tests PRIVATE ADE1D_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    foreach(run IN LISTS arg_RUNS)
      if(run STREQUAL "ade1d")
        set(name ADE1D_BINARY)
      else()
        string(REGEX REPLACE "^ade1d-" "" short ${run})
        string(TOUPPER "ADE1D_${short}_BINARY" name)
      endif()
      target_compile_definitions(${folder}_tests PRIVATE ${name}="$<TARGET_FILE:${run}>")
      add_dependencies(${folder}_tests ${run})
    endforeach()
    gtest_discover_tests(${folder}_tests DISCOVERY_TIMEOUT 60)
  endif()

  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
