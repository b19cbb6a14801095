tolv_test(tst_dbsession SOURCES data_services/tst_dbsession.cpp)
tolv_test(tst_generabase SOURCES data_services/tst_generabase.cpp)
tolv_test(tst_helpers SOURCES data_services/tst_helpers.cpp)
add_test(NAME refdb_check COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check_refdb.sh ${PRISTINE_REFDB})
