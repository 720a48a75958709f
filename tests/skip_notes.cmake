# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Prints, after a test run, the reasons that the skipped tests left in the
# folder NOTES, a file for each test holding its name and then its reason;
# each reason once, with the tests it skipped:
#   cmake -DNOTES=... -P skip_notes.cmake
cmake_policy(VERSION 3.25)
file(GLOB notes LIST_DIRECTORIES false ${NOTES}/*)
list(SORT notes)
set(reasons)
foreach(note IN LISTS notes)
    file(STRINGS ${note} lines)
    list(POP_FRONT lines name)
    string(JOIN " " reason ${lines})
    string(MD5 key "${reason}")
    if(NOT DEFINED tests_${key})
        list(APPEND reasons ${key})
        set(reason_${key} "${reason}")
    endif()
    string(APPEND tests_${key} "    ${name}\n")
endforeach()
foreach(key IN LISTS reasons)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "Skipped, as ${reason_${key}}:\n${tests_${key}}")
endforeach()
