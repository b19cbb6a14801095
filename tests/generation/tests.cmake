tolv_test(tst_formatos SOURCES generation/tst_formatos.cpp)
tolv_test(tst_generacion SOURCES generation/tst_generacion.cpp generation/DatosPrueba.h generation/DatosPrueba.cpp)
tolv_test(tst_frmliqddjj UI SOURCES generation/tst_frmliqddjj.cpp generation/DatosPrueba.h generation/DatosPrueba.cpp)
# A benchmark, not a test: run it by hand (bench_generacion [customers]).
add_executable(bench_generacion generation/bench_generacion.cpp generation/DatosPrueba.h generation/DatosPrueba.cpp
    testsupport/TestEnv.h testsupport/TestEnv.cpp)
target_link_libraries(bench_generacion PRIVATE tolv_core)
target_include_directories(bench_generacion PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(bench_generacion PRIVATE
    TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data" TEST_PROGRAM_DIR="${PROGRAM_DIR}"
    TEST_HOST_DB="${CMAKE_BINARY_DIR}/kovo.db")
set_target_properties(bench_generacion PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TEST_OUTPUT_DIR})
add_dependencies(bench_generacion programa_recursos)
