# Included by tests/CMakeLists.txt: CTest builds the fuzz targets with clang in a tree of their
# own (fuzz_build) and runs each briefly on its corpus (fuzz_smoke_<target>), so that every target
# builds and runs with `make test`. The corpus replays the kept regression inputs; a fixed seed
# keeps the short run after it repeatable.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)

set(KOROBO_FUZZ_TREE ${CMAKE_BINARY_DIR}/fuzz-build)
add_test(NAME fuzz_build
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${KOROBO_FUZZ_TREE}
          -P ${CMAKE_CURRENT_LIST_DIR}/build_tree.cmake)
# Alone: a clang build on every core would starve the tests that wait on a display.
set_tests_properties(fuzz_build PROPERTIES
  FIXTURES_SETUP fuzz_targets RUN_SERIAL TRUE TIMEOUT 3600 LABELS fuzz)

foreach(_target IN LISTS KOROBO_FUZZ_TARGETS)
  add_test(NAME fuzz_smoke_${_target}
    COMMAND ${CMAKE_COMMAND} -DFUZZER=${KOROBO_FUZZ_TREE}/fuzz/fuzz_${_target}
            -DCORPUS=${CMAKE_CURRENT_LIST_DIR}/corpus/${_target}
            -DWORK=${CMAKE_BINARY_DIR}/fuzz-smoke/${_target}
            -P ${CMAKE_CURRENT_LIST_DIR}/smoke_run.cmake)
  set_tests_properties(fuzz_smoke_${_target} PROPERTIES
    FIXTURES_REQUIRED fuzz_targets TIMEOUT 600 LABELS fuzz)
endforeach()
