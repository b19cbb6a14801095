tolv_test(tst_validacion SOURCES import/tst_validacion.cpp)
