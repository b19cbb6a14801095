# Manual pages, desktop entry and icons, and the installed layout (tools/paquete.sh builds the Debian
# package from it): the program folder in lib/tolv2, commands on the PATH through links.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(MAN_DIR ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${MAN_DIR})
configure_file(${CMAKE_SOURCE_DIR}/resources/man/tolv2.1 ${MAN_DIR}/tolv2.1 @ONLY)
# The batch command's page is its own --help texts, so it never says other than the command.
add_custom_command(
    OUTPUT ${MAN_DIR}/tolv2-cli.1
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/man_cli.py $<TARGET_FILE:tolv2-cli> ${PROJECT_VERSION}
            ${MAN_DIR}/tolv2-cli.1
    DEPENDS tolv2-cli ${CMAKE_SOURCE_DIR}/tools/man_cli.py
    COMMENT "Writing the manual page tolv2-cli.1")
add_custom_target(manuales ALL DEPENDS ${MAN_DIR}/tolv2-cli.1)

set(TOLV2_LIBDIR lib/tolv2)
install(TARGETS tolv2 tolv2-cli RUNTIME DESTINATION ${TOLV2_LIBDIR})
install(FILES ${PROGRAM_DIR}/Sistema.db DESTINATION ${TOLV2_LIBDIR})
install(DIRECTORY ${PROGRAM_DIR}/ DESTINATION ${TOLV2_LIBDIR} FILES_MATCHING PATTERN "*.json"
        PATTERN "ayuda" EXCLUDE PATTERN "sistema" EXCLUDE)
install(DIRECTORY ${PROGRAM_DIR}/ayuda ${PROGRAM_DIR}/sistema DESTINATION ${TOLV2_LIBDIR})
install(FILES ${CMAKE_BINARY_DIR}/kovo.db DESTINATION share/tolv2/demo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/escritorio/tolv2.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/escritorio/tolv2.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/tolv2.png DESTINATION share/icons/hicolor/64x64/apps)
install(FILES ${MAN_DIR}/tolv2.1 ${MAN_DIR}/tolv2-cli.1 DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/tolv2)
# Relative links: the program finds its folder through the link's target.
install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    foreach(cmd tolv2 tolv2-cli)
        file(CREATE_LINK ../${TOLV2_LIBDIR}/\${cmd} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${cmd}\" SYMBOLIC)
    endforeach()")
install(FILES ${CMAKE_SOURCE_DIR}/resources/escritorio/tolv2-48.png DESTINATION share/icons/hicolor/48x48/apps
        RENAME tolv2.png)
