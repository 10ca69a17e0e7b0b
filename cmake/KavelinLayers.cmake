# The layer rules, checked by the test test_layers (cmake/check_layers.cmake): which folder's
# code may include which other folder's headers, and which Qt modules a library may link.

# Folders of src/ and the folders whose headers their code may include. The shell composes
# the program and may include every folder.
set(KAVELIN_INCLUDE_RULES
  "ports:"
  "log:"
  "window_kit:"
  "records:ports,log"
  "monitor:ports,records,log"
  "dialup:ports"
  "usage:records,window_kit"
  "tariff_dialog:ports,records,monitor,log,window_kit")

# Libraries and the Qt modules they may link, directly or through any library of ours.
set(KAVELIN_LINK_RULES
  "selvic:"
  "selvic_pppd_files:"
  "kavelin_ports:Core"
  "kavelin_log:Core"
  "kavelin_records:Core"
  "kavelin_rollover:Core"
  "kavelin_tariff:Core"
  "kavelin_monitor:Core"
  "kavelin_dialup:Core"
  "kavelin_usage_core:Core"
  "kavelin_tariff_dialog_core:Core"
  "kavelin_shell_core:Core,Network")

# Every library `target` links, directly or through our own libraries, into `out`.
function(kavelin_link_closure target out)
  set(found "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(usage ${current} INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND links ${usage})
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link IN_LIST found)
        list(APPEND found ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Registers test_layers; called once every target is defined. The rules and each library's
# links go to a file the test reads.
function(kavelin_add_layer_test)
  set(rules_file ${CMAKE_BINARY_DIR}/layer_rules.cmake)
  set(content "set(INCLUDE_RULES \"${KAVELIN_INCLUDE_RULES}\")\n")
  string(APPEND content "set(LINK_RULES \"${KAVELIN_LINK_RULES}\")\n")
  foreach(rule IN LISTS KAVELIN_LINK_RULES)
    string(REGEX REPLACE ":.*" "" library "${rule}")
    kavelin_link_closure(${library} closure)
    string(APPEND content "set(\"links_${library}\" \"${closure}\")\n")
  endforeach()
  file(WRITE ${rules_file} "${content}")
  add_test(NAME test_layers COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DRULES_FILE=${rules_file} -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake)
  set_tests_properties(test_layers PROPERTIES LABELS unit)
endfunction()
