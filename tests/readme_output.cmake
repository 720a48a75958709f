# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# The README's output block, and the size it gives, are the program's output:
#   cmake -DREADME=README.md -DEXPECTED=expected_output.txt -P readme_output.cmake
file(READ ${README} readme)
file(READ ${EXPECTED} expected)
if(NOT readme MATCHES "\n```text\n([^`]*)```\n")
    message(FATAL_ERROR "${README} has no text block showing the output")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL expected)
    message(FATAL_ERROR "${README} shows other output than ${EXPECTED}:\n${CMAKE_MATCH_1}")
endif()
string(LENGTH "${expected}" size)
if(NOT readme MATCHES "[^0-9]${size} bytes")
    message(FATAL_ERROR "${README} does not give the output's size, ${size} bytes")
endif()
