# The monitor engine against fakes of the ports.
kavelin_add_test(test_status_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_status_model.cpp
  LIBS kavelin_monitor)
kavelin_add_test(test_monitor_tick SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_monitor_tick.cpp
  LIBS kavelin_monitor kavelin_test_support)
kavelin_add_test(test_month_split SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_month_split.cpp
  LIBS kavelin_monitor kavelin_test_support)
kavelin_add_test(test_modem_log_correction
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_modem_log_correction.cpp
  LIBS kavelin_monitor kavelin_test_support)
kavelin_add_test(test_budget_guard SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_budget_guard.cpp
  LIBS kavelin_monitor kavelin_test_support)
kavelin_add_test(test_catch_up SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_catch_up.cpp
  LIBS kavelin_monitor kavelin_test_support)
kavelin_add_test(test_connection_checkpoints
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_connection_checkpoints.cpp
  LIBS kavelin_monitor kavelin_test_support)
kavelin_add_test(test_booking_random SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_booking_random.cpp
  LIBS kavelin_monitor kavelin_test_support)
