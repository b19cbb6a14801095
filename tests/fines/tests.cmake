tolv_test(tst_codigobarras SOURCES fines/tst_codigobarras.cpp)
tolv_test(tst_multas SOURCES fines/tst_multas.cpp generation/DatosPrueba.h)
tolv_test(tst_frmliqmulta UI SOURCES fines/tst_frmliqmulta.cpp generation/DatosPrueba.h)
# The committed barcode font is exactly what its script builds.
add_test(NAME tst_fuente_barras
    COMMAND sh -c "/usr/bin/python3 '${CMAKE_SOURCE_DIR}/tools/make_barcode_font.py' '${CMAKE_BINARY_DIR}/bar25IT.check.TTF' && cmp '${CMAKE_BINARY_DIR}/bar25IT.check.TTF' '${CMAKE_SOURCE_DIR}/resources/fonts/bar25IT.TTF'")
