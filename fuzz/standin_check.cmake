# Included by tests/CMakeLists.txt: compiles every fuzz target's sources, harness included, with
# the main compiler against the Result stand-in of compat/, so that the stand-in keeps up with
# what those sources use of src/common/result.h even where clang is not at hand.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)

set(_korobo_standin_sources)
foreach(_target IN LISTS KOROBO_FUZZ_TARGETS)
  list(APPEND _korobo_standin_sources
    ${CMAKE_CURRENT_LIST_DIR}/${_target}_fuzz.cpp ${KOROBO_FUZZ_${_target}_SOURCES})
endforeach()
list(REMOVE_DUPLICATES _korobo_standin_sources)

add_library(fuzz_result_standin_check OBJECT ${_korobo_standin_sources})
set_target_properties(fuzz_result_standin_check PROPERTIES AUTOMOC OFF)
# compat_check/ holds an <expected> that stops the build: the fuzz build's clang cannot use it.
target_include_directories(fuzz_result_standin_check BEFORE PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/compat ${CMAKE_CURRENT_LIST_DIR}/compat_check)
target_include_directories(fuzz_result_standin_check PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(fuzz_result_standin_check PRIVATE KOROBO_RESULT_STANDIN)
target_link_libraries(fuzz_result_standin_check PRIVATE korobo_flags korobo_cp932_table Qt6::Core
  Qt6::Gui)
unset(_korobo_standin_sources)
