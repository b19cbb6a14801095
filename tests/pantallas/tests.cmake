# The screen behaviour every screen shares, over the table of screens; and the screenshot program.
tolv_test(tst_pantallas UI SOURCES pantallas/tst_pantallas.cpp pantallas/Pantallas.h pantallas/Pantallas.cpp
          generation/DatosPrueba.h)
# Not a test: tools/capturas.sh runs it under Xvfb.
add_executable(capturas pantallas/capturas.cpp pantallas/Pantallas.h pantallas/Pantallas.cpp
               generation/DatosPrueba.h)
target_link_libraries(capturas PRIVATE tolv_ui)
tolv_test_support(capturas)
# On a 1024x768 screen with window frames, the smallest the program is used on.
set_tests_properties(tst_pantallas PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/data/pantalla1024x768.json;TOLV2_HOME=")
