tolv_test(tst_impresion UI SOURCES printing/tst_impresion.cpp)
