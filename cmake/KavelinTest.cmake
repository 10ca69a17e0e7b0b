# Labels a test can carry, so a developer can run a part (ctest -L real-pppd):
#   unit       headless, no root, no tool beyond the build
#   real-pppd  Debian's pppd in mount namespaces of its own (root)
#   package    the Debian package, built and installed into a throwaway root (root)
#   desktop    on a virtual X display (xvfb-run), with a tray or a window manager where named
#   slow       takes a minute or more

# kavelin_test_properties(NAME [LABELS label ...] [ENV VAR=value ...] [TIMEOUT seconds])
# What every test shares: the locale, the sanitizer's settings, its labels, and a Qt Test run
# that skipped something and failed nothing is reported as skipped, not as passed.
function(kavelin_test_properties name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS;ENV" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "LC_ALL=C.UTF-8;${KAVELIN_SANITIZER_TEST_ENV};${ARG_ENV}"
    LABELS "${ARG_LABELS}"
    SKIP_REGULAR_EXPRESSION "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped"
    TIMEOUT ${ARG_TIMEOUT})
endfunction()

# kavelin_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=value ...] [LABELS label ...])
# One Qt Test executable, registered with CTest, widgets offscreen.
function(kavelin_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  kavelin_test_properties(${name} LABELS ${ARG_LABELS} ENV QT_QPA_PLATFORM=offscreen ${ARG_ENV})
endfunction()

# kavelin_add_screen_test(NAME TARGET target SCREEN WxH [ARGS ...] [ENV ...] [LABELS ...]
#                         [TIMEOUT seconds])
# A test executable on a virtual X display of its own. Without -noreset the server resets when
# its last client leaves, and a program started in that moment cannot connect.
function(kavelin_add_screen_test name)
  cmake_parse_arguments(ARG "" "TARGET;SCREEN;TIMEOUT" "ARGS;ENV;LABELS" ${ARGN})
  add_test(NAME ${name}
    COMMAND xvfb-run -a -s "-screen 0 ${ARG_SCREEN}x24 -noreset" $<TARGET_FILE:${ARG_TARGET}> ${ARG_ARGS})
  kavelin_test_properties(${name} LABELS desktop ${ARG_LABELS} ENV ${ARG_ENV} TIMEOUT ${ARG_TIMEOUT})
endfunction()

# kavelin_add_bench(NAME SOURCES ... LIBS ...): a benchmark executable, not run by ctest.
function(kavelin_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
