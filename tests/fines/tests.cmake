tolv_test(tst_codigobarras SOURCES fines/tst_codigobarras.cpp)
tolv_test(tst_multas SOURCES fines/tst_multas.cpp generation/DatosPrueba.h generation/DatosPrueba.cpp)
tolv_test(tst_frmliqmulta UI SOURCES fines/tst_frmliqmulta.cpp generation/DatosPrueba.h generation/DatosPrueba.cpp)
