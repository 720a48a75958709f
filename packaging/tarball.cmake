# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Makes person-VERSION-SYSTEM-CPU.tar.gz in the build folder from the
# tarball's install rules:
#   cmake -DVERSION=... -DSYSTEM=... -DCPU=... -DOBJCOPY=... -DSOURCE_DATE_EPOCH=...
#         -P tarball.cmake
cmake_policy(VERSION 3.25)

set(name person-${VERSION}-${SYSTEM}-${CPU})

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
