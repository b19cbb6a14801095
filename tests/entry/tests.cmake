tolv_test(tst_pantallas_firmante UI SOURCES entry/tst_pantallas_firmante.cpp)
tolv_test(tst_clientes SOURCES entry/tst_clientes.cpp)
tolv_test(tst_cli_clientes SOURCES entry/tst_cli_clientes.cpp)
tolv_test(tst_pantallas_clientes UI SOURCES entry/tst_pantallas_clientes.cpp)
