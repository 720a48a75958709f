# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Writes into OUT the copyright of a program linked statically, which
# embeds the C and C++ runtime whose archives, libc.a and libstdc++.a, the
# linker's map MAP names: on Debian it names their packages and sources,
# whose own copyright files it lays beside it; elsewhere it says that it
# cannot. The licence texts come from where the system keeps them.
#   cmake -DMAP=... [-DDPKG_QUERY=...] -DVERSION=... -DOUT=... -P static-copyright.cmake
cmake_policy(VERSION 3.25)

# runtime(LIBRARY PREFIX): the Debian package that holds LIBRARY, and its
# source package's name and version; or, in REASON, why they are unknown.
function(runtime library prefix)
    if(NOT DPKG_QUERY)
        set(REASON "dpkg-query, which names them on Debian, is not on the PATH" PARENT_SCOPE)
        return()
    endif()
    execute_process(COMMAND ${DPKG_QUERY} --search ${library} OUTPUT_VARIABLE owner
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^:,]+)(:[^:,]+)?: ")
        set(REASON "no Debian package holds ${library}" PARENT_SCOPE)
        return()
    endif()
    set(name ${CMAKE_MATCH_1})
    execute_process(COMMAND ${DPKG_QUERY} --show "--showformat=\${source:Package} \${source:Version}"
                            ${CMAKE_MATCH_1}${CMAKE_MATCH_2}
                    OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE " " ";" source ${source})
    list(GET source 0 source_name)
    list(GET source 1 source_version)
    set(${prefix}_PACKAGE ${name} PARENT_SCOPE)
    set(${prefix}_SOURCE ${source_name} PARENT_SCOPE)
    set(${prefix}_VERSION ${source_version} PARENT_SCOPE)
endfunction()

# text(FILE VARIABLE URL CANDIDATE...): copies the first CANDIDATE there is
# into OUT as FILE, and says in VARIABLE where the copyright finds the text.
function(text file variable url)
    foreach(candidate IN LISTS ARGN)
        if(EXISTS ${candidate})
            file(COPY_FILE ${candidate} ${OUT}/${file})
            set(${variable} "in ${file}, beside this file" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${variable} "not on the machine that built this program: see\n <${url}>" PARENT_SCOPE)
endfunction()

# The archives that the link took members of, as the map names them:
# "ARCHIVE(MEMBER)".
file(STRINGS ${MAP} members REGEX "\\.a\\(")
list(TRANSFORM members REPLACE "^(.*[ \t])?([^ \t(]+\\.a)\\(.*" "\\2")
list(REMOVE_DUPLICATES members)
foreach(archive IN LISTS members)
    get_filename_component(name ${archive} NAME)
    if(name STREQUAL "libc.a")
        file(REAL_PATH ${archive} LIBC)
    elseif(name STREQUAL "libstdc++.a")
        file(REAL_PATH ${archive} LIBSTDCXX)
    endif()
endforeach()
if(NOT LIBC OR NOT LIBSTDCXX)
    message(FATAL_ERROR "${MAP} names no libc.a or no libstdc++.a: the program's link took "
                        "no C or no C++ runtime that its copyright can name.")
endif()

# Files of another runtime, named before, must not stay.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
runtime(${LIBC} GLIBC)
runtime(${LIBSTDCXX} GCC)
# Debian's, Arch's and Fedora's places for the texts, in that order.
text(LGPL-2.1 LGPL_TEXT https://www.gnu.org/licenses/old-licenses/lgpl-2.1.txt
     /usr/share/common-licenses/LGPL-2.1 /usr/share/licenses/spdx/LGPL-2.1-or-later.txt
     /usr/share/licenses/glibc/COPYING.LIB)
text(GPL-3 gpl https://www.gnu.org/licenses/gpl-3.0.txt /usr/share/common-licenses/GPL-3
     /usr/share/licenses/spdx/GPL-3.0-or-later.txt /usr/share/licenses/libgcc/COPYING3)
if(GLIBC_SOURCE AND GCC_SOURCE)
    file(COPY_FILE /usr/share/doc/${GLIBC_PACKAGE}/copyright ${OUT}/copyright.${GLIBC_SOURCE})
    file(COPY_FILE /usr/share/doc/${GCC_PACKAGE}/copyright ${OUT}/copyright.${GCC_SOURCE})
    set(exception "in copyright.${GCC_SOURCE}, beside this file")
    set(runtime ${CMAKE_CURRENT_LIST_DIR}/copyright-runtime-debian.in)
else()
    text(GCC-exception-3.1 exception https://www.gnu.org/licenses/gcc-exception-3.1.txt
         /usr/share/licenses/spdx/GCC-exception-3.1.txt
         /usr/share/licenses/gcc-libs/RUNTIME.LIBRARY.EXCEPTION
         /usr/share/licenses/libgcc/COPYING.RUNTIME)
    set(runtime ${CMAKE_CURRENT_LIST_DIR}/copyright-runtime-unnamed.in)
endif()
if(gpl MATCHES "^in (.*), beside this file$" AND exception MATCHES "^in (.*), beside this file$")
    set(GPL_TEXT " in\n GPL-3, and the exception's in ${CMAKE_MATCH_1}, beside this file")
else()
    set(GPL_TEXT "\n ${gpl};\n the exception's is ${exception}")
endif()

file(READ ${runtime} RUNTIME)
string(REGEX REPLACE "\n$" "" RUNTIME "${RUNTIME}")
string(CONFIGURE "${RUNTIME}" RUNTIME @ONLY)
# The program's own licence as the copyright format writes it: LICENSE's
# permission and disclaimer, each line indented, an empty one as " .".
file(READ ${CMAKE_CURRENT_LIST_DIR}/../LICENSE EXPAT)
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" EXPAT "${EXPAT}")
string(REGEX REPLACE "\n+$" "" EXPAT "${EXPAT}")
string(REPLACE "\n\n" "\n.\n" EXPAT "${EXPAT}")
string(REPLACE "\n" "\n " EXPAT " ${EXPAT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright-static.in ${OUT}/copyright @ONLY)
