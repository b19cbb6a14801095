tolv_test(tst_arranque SOURCES app/tst_arranque.cpp)
tolv_test(tst_mainwindow UI SOURCES app/tst_mainwindow.cpp)
tolv_test(tst_execcmd SOURCES app/tst_execcmd.cpp)
