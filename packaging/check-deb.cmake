# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Checks that the .deb can be made here: cmake -DARCH=DEBARCH -P
# check-deb.cmake, and included by stage.cmake. ARCH is empty where the
# build could not tell it.
cmake_policy(VERSION 3.25)

# Without dpkg-shlibdeps, cpack would make a .deb that declares no
# dependencies and say nothing.
foreach(tool_and_package IN ITEMS "dpkg-shlibdeps:dpkg-dev" "file:file")
    string(REPLACE ":" ";" tool_and_package ${tool_and_package})
    list(GET tool_and_package 0 tool)
    list(GET tool_and_package 1 package)
    find_program(found_${tool} ${tool})
    if(NOT found_${tool})
        message(FATAL_ERROR "The .deb needs ${tool} to find its dependencies: install "
                            "Debian's ${package} package.")
    endif()
endforeach()

# dpkg-shlibdeps finds a program's libraries only among the packages that
# dpkg has installed for its architecture; a cross compiler's own copies
# do not count.
if(ARCH)
    execute_process(COMMAND dpkg-query --show --showformat=\${db:Status-Status} libstdc++6:${ARCH}
                    OUTPUT_VARIABLE status ERROR_QUIET)
    if(NOT status STREQUAL "installed")
        message(FATAL_ERROR
            "dpkg-shlibdeps cannot find the libraries of this ${ARCH} program, since "
            "libstdc++6:${ARCH} is not installed. Install it (as root: dpkg --add-architecture "
            "${ARCH} && apt-get update && apt-get install libstdc++6:${ARCH}), or build the "
            ".deb on a machine of that architecture.")
    endif()
endif()
