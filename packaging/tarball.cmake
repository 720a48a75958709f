# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Makes person-VERSION-SYSTEM-CPU.tar.gz in the build folder from the
# tarball's install rules, with the copyright of the runtime that the static
# program embeds, as Debian's packages of it on this machine give it:
#   cmake -DVERSION=... -DSYSTEM=... -DLIBRARY_ARCHITECTURE=... -DCXX=...
#         -DOBJCOPY=... -DDOCDIR=... -DSOURCE_DATE_EPOCH=... -P tarball.cmake
cmake_policy(VERSION 3.25)

# Debian's tools name the architecture and the runtime's packages.
foreach(tool dpkg-architecture dpkg-query)
    find_program(${tool}_program ${tool})
    if(NOT ${tool}_program)
        message(FATAL_ERROR "The tarball is made on Debian and needs ${tool}: install "
                            "Debian's dpkg-dev package.")
    endif()
endforeach()

# Named for the machine that the compiler builds for: armel's and armhf's
# programs differ, on one CPU name.
execute_process(COMMAND dpkg-architecture -t ${LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
execute_process(COMMAND dpkg-architecture -a ${arch} -qDEB_HOST_GNU_CPU
                OUTPUT_VARIABLE cpu OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT arch OR NOT cpu)
    message(FATAL_ERROR "dpkg-architecture cannot tell the Debian architecture of "
                        "'${LIBRARY_ARCHITECTURE}', which the compiler builds for.")
endif()
if(cpu STREQUAL "arm")
    set(cpu ${arch})
endif()
set(name person-${VERSION}-${SYSTEM}-${cpu})

# runtime(LIBRARY PREFIX): the Debian package that holds the static LIBRARY
# the compiler links, and its source package's name and version.
function(runtime library prefix)
    execute_process(COMMAND ${CXX} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH "${path}" path)
    execute_process(COMMAND dpkg-query --search ${path} OUTPUT_VARIABLE owner
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^:,]+)(:[^:,]+)?: ")
        message(FATAL_ERROR "No Debian package holds ${path}, which the program embeds.")
    endif()
    set(name ${CMAKE_MATCH_1})
    set(package ${CMAKE_MATCH_1}${CMAKE_MATCH_2})
    execute_process(COMMAND dpkg-query --show "--showformat=\${source:Package} \${source:Version}"
                            ${package}
                    OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE " " ";" source ${source})
    list(GET source 0 source_name)
    list(GET source 1 source_version)
    set(${prefix}_PACKAGE ${name} PARENT_SCOPE)
    set(${prefix}_SOURCE ${source_name} PARENT_SCOPE)
    set(${prefix}_VERSION ${source_version} PARENT_SCOPE)
endfunction()
runtime(libc.a GLIBC)
runtime(libstdc++.a GCC)

set(stage ${CMAKE_CURRENT_BINARY_DIR}/_tarball)
set(top ${stage}/${name})
set(doc ${top}/${DOCDIR})
file(REMOVE_RECURSE ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} --install . --component tarball --strip --prefix ${top}
                COMMAND_ERROR_IS_FATAL ANY)
# The compilers' version notes are of no use to the program's users.
execute_process(COMMAND ${OBJCOPY} --remove-section=.comment ${top}/bin/person
                COMMAND_ERROR_IS_FATAL ANY)
file(READ ${CMAKE_CURRENT_LIST_DIR}/copyright PERSON_COPYRIGHT)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright-static.in ${doc}/copyright @ONLY)
file(COPY_FILE /usr/share/doc/${GLIBC_PACKAGE}/copyright ${doc}/copyright.${GLIBC_SOURCE})
file(COPY_FILE /usr/share/doc/${GCC_PACKAGE}/copyright ${doc}/copyright.${GCC_SOURCE})
file(COPY /usr/share/common-licenses/LGPL-2.1 /usr/share/common-licenses/GPL-3
     DESTINATION ${doc})

# Unlike CPack's archives, this carries neither the builder's user and
# group, nor the folders' listing order, umask or the files' times.
execute_process(
    COMMAND tar --create --file=- --directory=${stage} --format=gnu --sort=name --owner=0
            --group=0 --numeric-owner --mode=u=rwX,go=rX --mtime=@${SOURCE_DATE_EPOCH} ${name}
    COMMAND gzip -9n
    OUTPUT_FILE ${name}.tar.gz.part
    COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${name}.tar.gz.part ${name}.tar.gz)
file(REMOVE_RECURSE ${stage})
message(STATUS "Made ${CMAKE_CURRENT_BINARY_DIR}/${name}.tar.gz")
