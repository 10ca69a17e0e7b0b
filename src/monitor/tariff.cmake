# Tariff zones, the holiday calendar and charges (Qt Core only).
add_library(kavelin_tariff STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tariff_zone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/holidays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/charges.cpp
)
target_include_directories(kavelin_tariff PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kavelin_tariff PUBLIC Qt6::Core kavelin_records)
