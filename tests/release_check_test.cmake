# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# The release check on the versions that distributions write, and on ones
# it must refuse: each case is a project version, NEWS's first version, the
# Debian changelog's first version ("-" for none), and "pass" or the file
# that the check must refuse.
#   cmake -DCHECK=packaging/release-check.cmake -DWORK=DIR -P release_check_test.cmake
cmake_policy(VERSION 3.25)

set(cases
    "1.0.0 1.0.0 1.0.0-1 pass"
    "1.0.0 1.0.0 - pass"
    "1.0.0 1.0.0 1:1.0.0-1 pass"
    "1.0.0 1.0.0 1.0.0+ds-1 pass"
    "1.0.0 1.0.0 1.0.0+dfsg-1 pass"
    "1.0.0 1.0.0 1.0.0-1~bpo12+1 pass"
    "1.0.0 1.0.0 1.0.0-0ubuntu1 pass"
    "1.0.0 1.0.0 1.0.0-1+deb13u1 pass"
    "1.0.1 1.0.1-rc1 1.0.1~rc1-1 pass"
    "1.0.0 1.0.0 1.0.1-1 changelog"
    "1.0.0 1.0.0 1:1.0.1-1 changelog"
    "1.0.0 1.0.0 1.0.0.1-1 changelog"
    "1.0.0 1.0.0 1.0.0a-1 changelog"
    "1.0.0 1.0.0 10.0.0-1 changelog"
    "1.0.0 1.0.1 1.0.0-1 NEWS"
    "1.0.0 1.0.1 - NEWS"
    "1.0.1 1.0.0-rc1 1.0.1-1 NEWS")

set(failures 0)
foreach(case IN LISTS cases)
    string(REPLACE " " ";" case ${case})
    list(GET case 0 version)
    list(GET case 1 news_version)
    list(GET case 2 changelog_version)
    list(GET case 3 expected)
    file(WRITE ${WORK}/NEWS "person ${news_version} (2026-12-21)\n=========================\n")
    set(changelog)
    if(NOT changelog_version STREQUAL "-")
        set(changelog -DCHANGELOG=${WORK}/changelog)
        file(WRITE ${WORK}/changelog "person (${changelog_version}) unstable; urgency=medium\n")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -DVERSION=${version} -DNEWS=${WORK}/NEWS
                            ${changelog} -P ${CHECK}
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
    # The check's message, wrapped as CMake wraps it, names the file it refuses.
    string(REGEX REPLACE "[ \n]+" " " errors "${errors}")
    set(verdict pass)
    if(NOT status EQUAL 0)
        string(REGEX MATCH "/([A-Za-z]+) does not begin with an entry for ${version}" refused
                           "${errors}")
        set(verdict "${CMAKE_MATCH_1}")
    endif()
    if(NOT verdict STREQUAL expected)
        math(EXPR failures "${failures} + 1")
        message(NOTICE "FAILED: version ${version}, NEWS ${news_version}, changelog "
                       "${changelog_version}: \"${verdict}\", not \"${expected}\"\n${errors}")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures} of the release check's cases failed")
endif()
