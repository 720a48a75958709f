# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Makes person-VERSION-SYSTEM-CPU.tar.gz in the build folder from the
# tarball's install rules:
#   cmake -DVERSION=... -DSYSTEM=... -DLIBRARY_ARCHITECTURE=... -DOBJCOPY=...
#         -DSOURCE_DATE_EPOCH=... -P tarball.cmake
cmake_policy(VERSION 3.25)

find_program(dpkg_architecture dpkg-architecture)
if(NOT dpkg_architecture)
    message(FATAL_ERROR "The tarball is named for the Debian architecture that the compiler "
                        "builds for, which dpkg-architecture tells: install Debian's dpkg-dev "
                        "package.")
endif()

# Named for the machine that the compiler builds for: armel's and armhf's
# programs differ, on one CPU name.
execute_process(COMMAND ${dpkg_architecture} -t ${LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
execute_process(COMMAND ${dpkg_architecture} -a ${arch} -qDEB_HOST_GNU_CPU
                OUTPUT_VARIABLE cpu OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT arch OR NOT cpu)
    message(FATAL_ERROR "dpkg-architecture cannot tell the Debian architecture of "
                        "'${LIBRARY_ARCHITECTURE}', which the compiler builds for.")
endif()
if(cpu STREQUAL "arm")
    set(cpu ${arch})
endif()
set(name person-${VERSION}-${SYSTEM}-${cpu})

set(stage ${CMAKE_CURRENT_BINARY_DIR}/_tarball)
set(top ${stage}/${name})
file(REMOVE_RECURSE ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} --install . --component tarball --strip --prefix ${top}
                COMMAND_ERROR_IS_FATAL ANY)
# The compilers' version notes are of no use to the program's users.
execute_process(COMMAND ${OBJCOPY} --remove-section=.comment ${top}/bin/person
                COMMAND_ERROR_IS_FATAL ANY)

# The archive carries neither the builder's user and group, nor the
# folders' listing order, umask or the files' times.
execute_process(
    COMMAND tar --create --file=- --directory=${stage} --format=gnu --sort=name --owner=0
            --group=0 --numeric-owner --mode=u=rwX,go=rX --mtime=@${SOURCE_DATE_EPOCH} ${name}
    COMMAND gzip -9n
    OUTPUT_FILE ${name}.tar.gz.part
    COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${name}.tar.gz.part ${name}.tar.gz)
file(REMOVE_RECURSE ${stage})
message(STATUS "Made ${CMAKE_CURRENT_BINARY_DIR}/${name}.tar.gz")
