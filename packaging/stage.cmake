# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Run by cpack on the .deb's staged files, before it packs them.
cmake_policy(VERSION 3.25)

# Every timestamp in the package is the build's date.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_PERSON_SOURCE_DATE_EPOCH})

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

# dpkg-shlibdeps finds the libraries of a program only among the packages
# that dpkg has installed for its architecture; a cross compiler's own
# copies do not count.
set(arch ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
if(arch)
    execute_process(COMMAND dpkg-query --show --showformat=\${db:Status-Status} libstdc++6:${arch}
                    OUTPUT_VARIABLE status ERROR_QUIET)
    if(NOT status STREQUAL "installed")
        message(FATAL_ERROR
            "dpkg-shlibdeps cannot find the libraries of this ${arch} program: the package "
            "libstdc++6:${arch} is not installed. Install it (as root: dpkg --add-architecture "
            "${arch} && apt-get update && apt-get install libstdc++6:${arch}), or build the .deb "
            "on a ${arch} machine.")
    endif()
endif()

# The compilers' version notes are of no use to the program's users.
execute_process(COMMAND ${CPACK_PERSON_OBJCOPY} --remove-section=.comment
                        ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/person
                COMMAND_ERROR_IS_FATAL ANY)
