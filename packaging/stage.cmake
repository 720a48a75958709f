# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Run by cpack on the .deb's staged files, before it packs them.
cmake_policy(VERSION 3.25)

# Every timestamp in the package is the build's date.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_PERSON_SOURCE_DATE_EPOCH})

# The deb target checks first, to stop before cpack starts; this is for
# CPack's own package target and a cpack run by hand.
set(ARCH ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
include(${CMAKE_CURRENT_LIST_DIR}/check-deb.cmake)

# The upstream NEWS in the Debian changelog's form, as a package carries it.
set(docdir ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/${CPACK_PERSON_DOCDIR})
file(COPY_FILE ${CPACK_PERSON_CHANGELOG} ${docdir}/changelog.gz)
file(CHMOD ${docdir}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The compilers' version notes are of no use to the program's users.
execute_process(COMMAND ${CPACK_PERSON_OBJCOPY} --remove-section=.comment
                        ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/person
                COMMAND_ERROR_IS_FATAL ANY)
