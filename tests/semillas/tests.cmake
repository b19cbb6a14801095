# Every fuzz target's seeds, the findings kept among them included, through the target's own entry
# functions in the normal build: a fixed finding stays fixed.
set(FUZZ_DIR ${CMAKE_SOURCE_DIR}/fuzz)
set(OBJETIVOS_FUZZ lector disenio reglas verificacion registros documento opciones)
set(SEMILLAS_COMANDO "")
foreach(objetivo ${OBJETIVOS_FUZZ})
    add_executable(semillas_${objetivo} ${FUZZ_DIR}/${objetivo}/fuzz_${objetivo}.cpp ${FUZZ_DIR}/ApoyoFuzz.h
                   ${FUZZ_DIR}/ApoyoFuzz.cpp ${FUZZ_DIR}/ReproduzcoSemillas.cpp)
    target_link_libraries(semillas_${objetivo} PRIVATE tolv_core)
    target_include_directories(semillas_${objetivo} PRIVATE ${FUZZ_DIR})
    target_compile_definitions(semillas_${objetivo} PRIVATE TOLV2_REFDB="${PRISTINE_REFDB}"
                                                            TOLV2_FUZZ_DIR="${FUZZ_DIR}")
    tolv_test_support(semillas_${objetivo})
    string(APPEND SEMILLAS_COMANDO "'${TEST_OUTPUT_DIR}/semillas_${objetivo}' '${FUZZ_DIR}/${objetivo}/semillas' && ")
endforeach()
target_link_libraries(semillas_opciones PRIVATE tolv_cli)
add_test(NAME semillas COMMAND sh -c "${SEMILLAS_COMANDO}true")
set_tests_properties(semillas PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TOLV2_HOME=" TIMEOUT 300)
