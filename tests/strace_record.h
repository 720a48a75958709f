// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// strace's record of a run, read back: the program's system calls, and
// which of them are more than the C library makes for every program.
#ifndef PERSON_TESTS_STRACE_RECORD_H
#define PERSON_TESTS_STRACE_RECORD_H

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

// Kinds of calls, and how often each comes.
using Kinds = std::map<std::string, std::size_t>;

// Where in a run a call comes: after which call, whether the dynamic loader
// is still at work, as it is until the thread's start-up, and whether the
// C library's start-up is; where, beside standard output and error, the
// program may write: a failing allocator's report, where that is not -1;
// the program's path, which kinds of calls name as "PROGRAM"; and what else
// the start-up may make, learnt from a reference program, each kind taken
// as it comes.
struct Context {
    const Call* previous = nullptr;
    bool loading = true;
    bool startUp = true;
    int reportTo = -1;
    std::string program;
    Kinds* learnt = nullptr;
};

// A call by its name and arguments, without the addresses in them and the
// names of descriptors' files, and with the program's path as "PROGRAM".
std::string kindOf(const Call& call, const Context& context);

// Why a call is more than the C library makes for every program, if it is.
std::optional<std::string> somethingElse(const Call& call, Context& context);

// A call that is more than the C library makes, and why.
struct Refusal {
    const Call* call;
    std::string why;
};

// The calls of a run that are more than the C library makes for every
// program, and in the start-up more than the context has learnt, in order,
// each in the context of where it comes.
std::vector<Refusal> refusals(const std::vector<Call>& calls, Context context);

// What a reference program did in a run, which a program linked as it is
// may do in the same setting as often: the calls of its start-up beyond
// what the C library makes for every program; its own part's questions
// about standard output, before its first write; and its own part's calls
// for memory and locks, by name.
struct Learnt {
    Kinds startUp;
    Kinds questions;
    Kinds memory;
};
Learnt learntFrom(const std::vector<Call>& calls, Context context);

// How a run's own part must go: after its questions, the writes to standard
// output, its close where the run gets that far, the writes to standard
// error, those to the failing allocator's report, and the exit, unless a
// signal ends the run first.
struct Course {
    bool closes = true;
    bool exits = true;
};

// The calls of the own part, from `own` on, that are out of the course, or
// more than the reference made, each with why.
std::vector<std::string> outOfCourse(const std::vector<Call>& calls, std::size_t own,
                                     const Course& course, Learnt learnt, const Context& context);

// The write calls on a descriptor.
std::vector<Call> writesTo(const std::vector<Call>& calls, int descriptor);

#endif
