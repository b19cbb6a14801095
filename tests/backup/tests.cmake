tolv_test(tst_respaldo SOURCES backup/tst_respaldo.cpp backup/Fixtures.h backup/Fixtures.cpp)
# The crash test kills a child that backs up or restores at chosen points.
add_executable(hijo_respaldo backup/hijo_respaldo.cpp)
target_link_libraries(hijo_respaldo PRIVATE tolv_core)
set_target_properties(hijo_respaldo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TEST_OUTPUT_DIR})
tolv_test(tst_respaldo_corte SOURCES backup/tst_respaldo_corte.cpp backup/Fixtures.h backup/Fixtures.cpp)
target_compile_definitions(tst_respaldo_corte PRIVATE TEST_BINARY_DIR="${TEST_OUTPUT_DIR}")
add_dependencies(tst_respaldo_corte hijo_respaldo)
tolv_test(tst_respaldo_cli SOURCES backup/tst_respaldo_cli.cpp backup/Fixtures.h backup/Fixtures.cpp)
# A benchmark, not a test: run it by hand (bench_respaldo [customers]).
add_executable(bench_respaldo backup/bench_respaldo.cpp)
target_link_libraries(bench_respaldo PRIVATE tolv_core)
tolv_test_support(bench_respaldo)
tolv_test(tst_respaldo_pantallas UI SOURCES backup/tst_respaldo_pantallas.cpp backup/Fixtures.h backup/Fixtures.cpp)
