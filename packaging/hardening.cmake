# Release builds carry Debian's hardening flags: PIE, stack protector, fortify, full RELRO and
# bind-now, as dpkg-buildflags gives them with hardening=+all (Debian's compiler builds PIE by
# default, so PIE needs no flag of its own), and control-flow protection in the form of the
# architecture the compiler builds for, as newer dpkg-buildflags give it by themselves (Debian 12's
# give none): indirect branch tracking and shadow stack on x86 (-fcf-protection), branch target
# identification and signed return addresses on arm64 (-mbranch-protection=standard). A compiler
# accepts only its own architecture's form; an architecture with neither goes without.
# CMake reads neither CPPFLAGS nor the dpkg-buildflags output by itself, so they are passed on
# here. Optimisation and debug information stay the build type's choice.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    return()
endif()
set(tavelune_hardening_compile)
set(tavelune_hardening_link)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags (package dpkg-dev) is missing: "
                    "this Release build goes without Debian's hardening flags")
else()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
            OUTPUT_VARIABLE flags
            OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*)$")
        if(kind STREQUAL "LDFLAGS")
            list(APPEND tavelune_hardening_link ${flags})
        else()
            list(APPEND tavelune_hardening_compile ${flags})
        endif()
    endforeach()
endif()
include(CheckCXXCompilerFlag)
foreach(control_flow_protection -fcf-protection -mbranch-protection=standard)
    if(control_flow_protection IN_LIST tavelune_hardening_compile)
        break()
    endif()
    string(MAKE_C_IDENTIFIER "TAVELUNE_HAS${control_flow_protection}" has_flag)
    check_cxx_compiler_flag(${control_flow_protection} ${has_flag})
    if(${has_flag})
        list(APPEND tavelune_hardening_compile ${control_flow_protection})
        break()
    endif()
endforeach()
message(STATUS "Hardening, compile: ${tavelune_hardening_compile}")
message(STATUS "Hardening, link: ${tavelune_hardening_link}")
add_compile_options(${tavelune_hardening_compile})
add_link_options(${tavelune_hardening_link})
