# Runs tavelune-script on a scenario and compares its transcript with the expected one.
# The transcript ends with a line "exit N" giving the console's exit status, and the program's
# folder in sound paths reads as <program folder>, so expectations hold on any machine.
# Usage: cmake -DPROGRAM=... -DSCENARIO=x.script -DEXPECTED=x.expected -P run_scenario.cmake
execute_process(
    COMMAND "${PROGRAM}"
    INPUT_FILE "${SCENARIO}"
    OUTPUT_VARIABLE transcript
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
get_filename_component(folder "${PROGRAM}" DIRECTORY)
file(REAL_PATH "${folder}" folder)
string(REPLACE "${folder}/" "<program folder>/" transcript "${transcript}")
string(APPEND transcript "exit ${status}\n")

if(NOT status EQUAL 0 AND errors STREQUAL "")
    message(FATAL_ERROR "exit ${status} without a message on standard error")
endif()

file(READ "${EXPECTED}" expected)
if(NOT transcript STREQUAL expected)
    get_filename_component(name "${SCENARIO}" NAME_WE)
    set(actual "${CMAKE_CURRENT_BINARY_DIR}/${name}.actual")
    file(WRITE "${actual}" "${transcript}")
    execute_process(COMMAND diff -u "${EXPECTED}" "${actual}")
    message(FATAL_ERROR "transcript differs from ${EXPECTED} (standard error: ${errors})")
endif()
