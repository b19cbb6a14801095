# The manual pages say what the program and the batch command say; the desktop entry is valid.
add_test(NAME manuales COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/paquete/tst_manuales.py
                               $<TARGET_FILE:tolv2-cli> ${CMAKE_BINARY_DIR}/man ${CMAKE_SOURCE_DIR})
