tolv_test(tst_formatos SOURCES generation/tst_formatos.cpp)
tolv_test(tst_generacion SOURCES generation/tst_generacion.cpp generation/DatosPrueba.h)
tolv_test(tst_frmliqddjj UI SOURCES generation/tst_frmliqddjj.cpp generation/DatosPrueba.h)
# A benchmark, not a test: run it by hand (bench_generacion [customers]).
add_executable(bench_generacion generation/bench_generacion.cpp generation/DatosPrueba.h)
target_link_libraries(bench_generacion PRIVATE tolv_core)
tolv_test_support(bench_generacion)
