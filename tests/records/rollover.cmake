# Month rollover, opening charges and the reconciliation with the system's dial-up entries.
kavelin_add_test(test_month_rollover SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_month_rollover.cpp
  LIBS kavelin_rollover kavelin_test_support)
kavelin_add_test(test_reconciliation SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reconciliation.cpp
  LIBS kavelin_rollover kavelin_test_support)
