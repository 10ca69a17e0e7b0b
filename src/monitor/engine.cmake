# The monitor engine: the tick, the status model, the modem-log correction, the checkpoints of
# the connection in progress and the catch-up at start (Qt Core only).
add_library(kavelin_monitor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/budget_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catch_up.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connection_checkpoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/followed_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modem_log_correction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/month_opening.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_model.cpp
)
target_include_directories(kavelin_monitor PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kavelin_monitor PUBLIC Qt6::Core kavelin_tariff kavelin_rollover
  kavelin_records kavelin_log kavelin_ports)
