tolv_test(tst_validacion SOURCES import/tst_validacion.cpp)
tolv_test(tst_reglas_importacion SOURCES import/tst_reglas_importacion.cpp)
tolv_test(tst_importacion SOURCES import/tst_importacion.cpp import/GeneradorImportacion.h
          import/GeneradorImportacion.cpp generation/DatosPrueba.h generation/DatosPrueba.cpp)
