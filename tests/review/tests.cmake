tolv_test(tst_revision UI SOURCES review/tst_revision.cpp)
add_dependencies(tst_revision tolv2-cli)
