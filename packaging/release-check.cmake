# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Checks that the release notes and, where given, a Debian changelog begin
# with an entry for the project's version, as a release must:
#   cmake -DVERSION=1.0.1 -DNEWS=NEWS [-DCHANGELOG=debian/changelog] -P release-check.cmake
# NEWS may name a pre-release of it ("person 1.0.1-rc1 (YYYY-MM-DD)"). The
# changelog's version may carry what a distribution adds: an epoch, a repack
# suffix (+ds, +dfsg), a pre-release mark (~rc1) and its own revision.
cmake_policy(VERSION 3.25)

set(number "[0-9]+(\\.[0-9]+)*")
file(STRINGS ${NEWS} top LIMIT_COUNT 1 ENCODING UTF-8)
if(top MATCHES "^person (${number})(-[0-9A-Za-z.]+)? \\([0-9]+-[0-9]+-[0-9]+\\)$"
   AND CMAKE_MATCH_1 STREQUAL VERSION)
    message(STATUS "${NEWS}: ${top}")
else()
    message(SEND_ERROR "${NEWS} does not begin with an entry for ${VERSION}, a line "
                       "\"person ${VERSION} (YYYY-MM-DD)\": its first line is \"${top}\".")
endif()

if(NOT CHANGELOG)
    return()
endif()
file(STRINGS ${CHANGELOG} top LIMIT_COUNT 1 ENCODING UTF-8)
string(REGEX MATCH "^[^ ]* \\([^)]*\\)" entry "${top}")
# [EPOCH:]UPSTREAM[-REVISION], UPSTREAM being VERSION, then ~PRE-RELEASE or
# +REPACK (or both) at most.
if(top MATCHES "^person \\(([0-9]+:)?(${number})([~+][^)]*)?(-[^)-]+)?\\) "
   AND CMAKE_MATCH_2 STREQUAL VERSION)
    message(STATUS "${CHANGELOG}: ${entry}")
else()
    message(SEND_ERROR "${CHANGELOG} does not begin with an entry for ${VERSION}, such as "
                       "\"person (${VERSION}-1)\", with an epoch, a repack suffix, a "
                       "pre-release mark or another revision if need be: its first entry is "
                       "\"${entry}\".")
endif()
