# Helpers that keep the folder layout and the build in step: every module folder contributes its
# sources to its library, and every tests/ folder becomes one test executable registered with ctest.

# Collects the .cpp files of the given module folders (not their tests/) into OUT.
function(velmora_collect_sources OUT)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  set(${OUT} ${result} PARENT_SCOPE)
endfunction()

# Records a tests/ folder and the libraries its executable links; the executables are made at the
# end of configuration, once GoogleTest has been found.
function(velmora_tests_folder dir)
  set_property(GLOBAL APPEND PROPERTY VELMORA_TEST_DIRS "${dir}")
  set_property(GLOBAL PROPERTY "VELMORA_TEST_LIBS_${dir}" ${ARGN})
endfunction()

function(velmora_add_test_folders)
  get_property(dirs GLOBAL PROPERTY VELMORA_TEST_DIRS)
  foreach(dir IN LISTS dirs)
    file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
    if(NOT srcs)
      continue()
    endif()
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
    string(REPLACE "/" "_" name "${rel}")
    string(REPLACE "_tests" "" name "${name}")
    set(target "test_${name}")
    get_property(libs GLOBAL PROPERTY "VELMORA_TEST_LIBS_${dir}")
    add_executable(${target} ${srcs})
    target_compile_options(${target} PRIVATE ${VELMORA_WARNINGS})
    target_link_libraries(${target} PRIVATE ${libs} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set(environment "")
    set(extra "")
    if(name STREQUAL "engine_render")
      # The GL driver and D-Bus keep allocations past exit (some in libraries already unloaded,
      # so no suppression can name them); leaks of our own code are checked by every other test.
      set(environment "ASAN_OPTIONS=detect_leaks=0")
      # Window tests share one display: a window opening or closing over another sends it expose
      # and focus events, which redraw it and upset the tests that count presented frames.
      set(extra RESOURCE_LOCK display)
    endif()
    gtest_discover_tests(${target} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}" ${extra})
    # ctest runs each test in a process of its own, which hides state that one test leaves
    # behind for the next (a dangling global, a registration, a stand-in not reset): the whole
    # executable runs once more as one process, so such a leak fails too. It is the longest run
    # of its folder, so a high cost starts it first instead of leaving it for the end.
    add_test(NAME "${name}.AllInOneProcess" COMMAND ${target})
    # The scene tests' whole run sweeps every catalogue level on every screen shape: on a loaded
    # machine it takes longer than one test's limit.
    set_tests_properties("${name}.AllInOneProcess" PROPERTIES TIMEOUT 600 COST 1000 ENVIRONMENT "${environment}" ${extra})
  endforeach()
endfunction()
