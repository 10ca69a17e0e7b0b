# Month rollover, the month's opening charges in the log, and the reconciliation with the
# system's dial-up entries (Qt Core only).
add_library(kavelin_rollover STATIC
  ${CMAKE_CURRENT_LIST_DIR}/opening_charges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reconciliation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rollover.cpp
)
target_include_directories(kavelin_rollover PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kavelin_rollover PUBLIC Qt6::Core kavelin_records kavelin_log
  kavelin_ports)
