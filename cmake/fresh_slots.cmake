# Puts an empty slot file in place of every slot file the game folder lacks.
# Slot files that are there hold a player's characters and stay as they are.
#
#   cmake -DSLOT=empty-slot.sv -DFOLDER=build/game -P fresh_slots.cmake

foreach(k 1 2 3)
  set(slot_file "${FOLDER}/zem.sv${k}")
  if(NOT EXISTS "${slot_file}")
    configure_file("${SLOT}" "${slot_file}" COPYONLY)
    message(STATUS "Fresh slot: ${slot_file}")
  endif()
endforeach()
