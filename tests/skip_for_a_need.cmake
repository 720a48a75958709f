# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Runs a test script whose exit status 77 says that it skipped, and passes
# the skip on only where the script left the note that names its need,
# NOTE: exit 77 alone is a failure. A skip is said on the first line, which
# the script's own output follows; CTest's SKIP_REGULAR_EXPRESSION looks
# for it there alone.
#   cmake -DNOTE=FILE "-DCOMMAND=sh;SCRIPT;ARGUMENT..." -P skip_for_a_need.cmake
cmake_policy(VERSION 3.25)
file(REMOVE ${NOTE})
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
set(need "")
if(EXISTS ${NOTE})
    file(STRINGS ${NOTE} lines)
    list(POP_FRONT lines name)
    string(JOIN " " need ${lines})
endif()
if(status EQUAL 77 AND need MATCHES "^they need [a-z-]+: ")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "skipped, as ${need}")
    return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${output}")
if(status EQUAL 77)
    message(FATAL_ERROR "the script skipped, but left no note of the need it lacks in ${NOTE}")
elseif(NOT status EQUAL 0)
    message(FATAL_ERROR "the script failed, with status ${status}")
endif()
