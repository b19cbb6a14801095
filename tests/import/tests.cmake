tolv_test(tst_validacion SOURCES import/tst_validacion.cpp)
tolv_test(tst_reglas_importacion SOURCES import/tst_reglas_importacion.cpp)
tolv_test(tst_importacion SOURCES import/tst_importacion.cpp import/GeneradorImportacion.h
          import/GeneradorImportacion.cpp generation/DatosPrueba.h)
# A benchmark, not a test: run it by hand (bench_importacion [lines] [--delimitado]).
add_executable(bench_importacion import/bench_importacion.cpp import/GeneradorImportacion.h
               import/GeneradorImportacion.cpp generation/DatosPrueba.h)
target_link_libraries(bench_importacion PRIVATE tolv_core)
tolv_test_support(bench_importacion)
tolv_test(tst_frmimportacion UI SOURCES import/tst_frmimportacion.cpp import/GeneradorImportacion.h
          import/GeneradorImportacion.cpp generation/DatosPrueba.h)
