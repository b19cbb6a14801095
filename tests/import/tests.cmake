tolv_test(tst_validacion SOURCES import/tst_validacion.cpp)
tolv_test(tst_reglas_importacion SOURCES import/tst_reglas_importacion.cpp)
