tolv_test(tst_verificador SOURCES verification/tst_verificador.cpp generation/DatosPrueba.h)
# A benchmark, not a test: run it by hand (bench_verificacion ARCHIVO.zip [rounds]).
add_executable(bench_verificacion verification/bench_verificacion.cpp)
target_link_libraries(bench_verificacion PRIVATE tolv_core)
tolv_test_support(bench_verificacion)
tolv_test(tst_frmverificararchivo UI SOURCES verification/tst_frmverificararchivo.cpp generation/DatosPrueba.h)
