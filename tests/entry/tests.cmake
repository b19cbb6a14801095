tolv_test(tst_pantallas_firmante UI SOURCES entry/tst_pantallas_firmante.cpp)
