tolv_test(tst_codigobarras SOURCES fines/tst_codigobarras.cpp)
