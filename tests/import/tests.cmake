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
# Hostile import files, a disk that fills up (DiscoLleno, loaded into the batch command), other failures.
add_library(disco_lleno MODULE import/DiscoLleno.cpp)
target_link_libraries(disco_lleno PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(disco_lleno PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${TEST_OUTPUT_DIR})
tolv_test(tst_importacion_hostil SOURCES import/tst_importacion_hostil.cpp import/GeneradorImportacion.h
          import/GeneradorImportacion.cpp generation/DatosPrueba.h)
add_dependencies(tst_importacion_hostil disco_lleno)
target_compile_definitions(tst_importacion_hostil PRIVATE DISCO_LLENO_SO="$<TARGET_FILE:disco_lleno>")
tolv_test(tst_problemas_importacion SOURCES import/tst_problemas_importacion.cpp import/GeneradorImportacion.h
          import/GeneradorImportacion.cpp generation/DatosPrueba.h)
tolv_test(tst_plan_importacion SOURCES import/tst_plan_importacion.cpp import/GeneradorImportacion.h
          import/GeneradorImportacion.cpp generation/DatosPrueba.h)
