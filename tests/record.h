// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// strace's record of a run, read back: the program's system calls, and
// which of them are more than the C library makes for every program.
#ifndef PERSON_TESTS_RECORD_H
#define PERSON_TESTS_RECORD_H

#include <cstddef>
#include <map>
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

// A run's own part starts at the first call after the thread's start-up
// (set_tid_address) that names standard output or error; the calls before
// it are the C library's start-up. Returns the own part's first index.
std::size_t ownPartStart(const std::vector<Call>& calls);

// A call by its name and arguments, the addresses in them left out and
// PROGRAM's path written as "PROGRAM".
std::string kindOf(const Call& call, const std::string& program);

// The kinds of calls in a start-up beyond those that the C library makes for
// every program, and how often each comes.
using StartUp = std::map<std::string, std::size_t>;

// Where in a run a call comes: after which call, whether the dynamic loader
// is still at work, as it is until the thread's start-up, and whether the
// C library's start-up is; where, beside standard output and error, the
// program may write: a failing allocator's report, where that is not -1;
// and what else the start-up may make, learnt from a reference program,
// each kind taken as it comes.
struct Context {
    const Call* previous = nullptr;
    bool loading = true;
    bool startUp = true;
    int reportTo = -1;
    std::string program;
    StartUp* learnt = nullptr;
};

// Why a call is more than the C library makes for every program, if it is.
std::optional<std::string> somethingElse(const Call& call, Context& context);

// What PROGRAM's start-up, recorded in CALLS, makes beyond what the C library
// makes for every program: the start-up that a program linked as it is may
// make, learnt from a reference program in the same setting.
StartUp startUpOf(const std::vector<Call>& calls, const std::string& program);

// The write calls on a descriptor.
std::vector<Call> writesTo(const std::vector<Call>& calls, int descriptor);

#endif
