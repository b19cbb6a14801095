tolv_test(tst_revision UI SOURCES review/tst_revision.cpp)
add_dependencies(tst_revision tolv2-cli)
# A benchmark, not a test: run it by hand (bench_revision [customers]).
add_executable(bench_revision review/bench_revision.cpp)
target_link_libraries(bench_revision PRIVATE tolv_core)
tolv_test_support(bench_revision)
