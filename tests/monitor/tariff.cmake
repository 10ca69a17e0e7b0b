# Tests of tariff zones, the holiday calendar and charges.
foreach(test_name test_tariff_zone test_holidays test_charges)
  kavelin_add_test(${test_name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test_name}.cpp LIBS kavelin_tariff)
endforeach()
