// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// strace's record of a run, read back: the program's system calls, and
// which of them are more than the C library makes for every program.
#ifndef PERSON_TESTS_RECORD_H
#define PERSON_TESTS_RECORD_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// strace's options for a record that this reads: every process, each
// descriptor with its file's path, every string whole and in hexadecimal.
inline const std::vector<std::string> recordOptions{"-f", "-qq", "-y", "-xx", "-s", "65536"};

// One system call as strace wrote it.
struct Call {
    std::string name;
    std::vector<std::string> args;  // as written, one by one
    std::optional<long long> result;
    bool injected = false;  // strace made the result up
    std::string shown;      // the whole line, its strings and paths decoded
};

// The calls of the process that started PROGRAM (a path that resolves to it,
// from DIRECTORY where relative), from that start on.
std::vector<Call> programCalls(std::string_view record, const std::string& program,
                               const std::string& directory);

// A call's argument as written, or "" where it has fewer.
std::string_view argumentOf(const Call& call, std::size_t index);

// The descriptor that an argument names ("1</dev/pts/0>"), or -1.
int descriptorOf(std::string_view argument);

// The bytes of the strings that an argument holds, one after the other.
std::string bytesOf(std::string_view argument);

// Where in a run a call comes: after which call, and whether the dynamic
// loader is still at work, as it is until the thread's start-up; and where,
// beside standard output and error, the program may write: a failing
// allocator's report, where that is not -1.
struct Context {
    const Call* previous = nullptr;
    bool loading = true;
    int reportTo = -1;
};

// Why a call is more than the C library makes for every program, if it is.
std::optional<std::string> somethingElse(const Call& call, const Context& context);

// The write calls on a descriptor.
std::vector<Call> writesTo(const std::vector<Call>& calls, int descriptor);

#endif
