# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Run by cpack on the staged files of each package, before it packs them.
cmake_policy(VERSION 3.25)

# Every timestamp in the package is the build's date.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_PERSON_SOURCE_DATE_EPOCH})
endif()

# Without dpkg-shlibdeps, cpack would make a .deb that declares no
# dependencies and say nothing.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
    foreach(tool_and_package IN ITEMS "dpkg-shlibdeps:dpkg-dev" "file:file")
        string(REPLACE ":" ";" tool_and_package ${tool_and_package})
        list(GET tool_and_package 0 tool)
        list(GET tool_and_package 1 package)
        find_program(found_${tool} ${tool})
        if(NOT found_${tool})
            message(FATAL_ERROR "The dynamically linked .deb needs ${tool} to find its "
                                "dependencies: install Debian's ${package} package.")
        endif()
    endforeach()
endif()

# The compilers' version notes are of no use to the program's users.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER programs INCLUDE REGEX "/bin/person$")
foreach(program IN LISTS programs)
    execute_process(COMMAND ${CPACK_PERSON_OBJCOPY} --remove-section=.comment ${program}
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# The statically linked .deb says why it is static, for lintian.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_PERSON_LINTIAN_OVERRIDES)
    set(overrides "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/lintian/overrides")
    file(MAKE_DIRECTORY ${overrides})
    file(COPY_FILE ${CPACK_PERSON_LINTIAN_OVERRIDES} ${overrides}/person)
    file(CHMOD ${overrides}/person PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
