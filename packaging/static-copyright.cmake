# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Writes into OUT the copyright of the program linked statically, which
# embeds the C and C++ runtime: it names the Debian packages and sources of
# the libraries that the compiler links, whose own copyright files and
# licence texts it lays beside it.
#   cmake -DCXX=... -DVERSION=... -DOUT=... -P static-copyright.cmake
cmake_policy(VERSION 3.25)

find_program(dpkg_query dpkg-query)
if(NOT dpkg_query)
    message(FATAL_ERROR "A program linked statically embeds the C and C++ runtime, and its "
                        "copyright names the Debian packages they come from: that needs "
                        "dpkg-query, from Debian's dpkg. Elsewhere, link dynamically "
                        "(-DPERSON_STATIC=OFF).")
endif()

# runtime(LIBRARY PREFIX): the Debian package that holds the static LIBRARY
# the compiler links, and its source package's name and version.
function(runtime library prefix)
    execute_process(COMMAND ${CXX} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH "${path}" path)
    execute_process(COMMAND ${dpkg_query} --search ${path} OUTPUT_VARIABLE owner
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^:,]+)(:[^:,]+)?: ")
        message(FATAL_ERROR "No Debian package holds ${path}, which the program embeds.")
    endif()
    set(name ${CMAKE_MATCH_1})
    execute_process(COMMAND ${dpkg_query} --show "--showformat=\${source:Package} \${source:Version}"
                            ${CMAKE_MATCH_1}${CMAKE_MATCH_2}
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

file(READ ${CMAKE_CURRENT_LIST_DIR}/copyright PERSON_COPYRIGHT)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright-static.in ${OUT}/copyright @ONLY)
file(COPY_FILE /usr/share/doc/${GLIBC_PACKAGE}/copyright ${OUT}/copyright.${GLIBC_SOURCE}
     ONLY_IF_DIFFERENT)
file(COPY_FILE /usr/share/doc/${GCC_PACKAGE}/copyright ${OUT}/copyright.${GCC_SOURCE}
     ONLY_IF_DIFFERENT)
file(COPY /usr/share/common-licenses/LGPL-2.1 /usr/share/common-licenses/GPL-3 DESTINATION ${OUT})
