// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The engine of the process tests: it makes the world that a row gives the
// program (world.cpp), starts the program in it, under strace for a record,
// which also injects the row's faults (start.cpp), and has the judges compare
// all that the program did with what the row expects (judges.cpp), where the
// machine gives what the row needs (probes.cpp).
#include "conduct.h"

#include <string.h>  // NOLINT(modernize-deprecated-headers): the errno and signal names are GNU

#include <array>
#include <cstddef>
#include <cstring>
#include <ios>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "judges.h"
#include "probes.h"
#include "start.h"
#include "strace_record.h"
#include "world.h"

namespace {

// The file that a row starts of a program.
std::string programFor(const Row& row, const Program& program) {
    return row.noMemory && !program.withoutMemory.empty() ? program.withoutMemory : program.path;
}

// strerrorname_np and sigabbrev_np are glibc's, from 2.32, and <string.h>
// defines __GLIBC__ on glibc alone.
// NOLINTNEXTLINE(misc-include-cleaner)
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
#define PERSON_TESTS_NAMES_ERRORS
#endif

// An errno's and a signal's names, where the C library has them, else
// "unnamed" and the signal's number.
std::string errorName(int error) {
#ifdef PERSON_TESTS_NAMES_ERRORS
    if (const char* name = strerrorname_np(error)) {
        return name;
    }
#endif
    return "unnamed";
}
std::string signalName(int number) {
#ifdef PERSON_TESTS_NAMES_ERRORS
    if (const char* name = sigabbrev_np(number)) {
        return std::string("SIG") + name;
    }
#endif
    return std::to_string(number);
}

// What the reference program does in the row's setting, but its faults.
Learnt learntIn(const Row& row, const std::string& reference) {
    Row plain = row;
    plain.faults.clear();
    World world(plain);
    const Outcome outcome = start(world, plain, Run::Traced, reference, {});
    return learntFrom(programCalls(outcome.record, reference, world.folder()),
                      contextOf(plain, reference));
}

}  // namespace

namespace {

// Writes one setting as a failing row's message gives it.
void say(std::ostringstream& said, std::string_view what, std::string_view value) {
    said << " " << what << "=" << value;
}

// The streams, arguments and environment that a row gives, where they are
// not the defaults'.
void sayWhatItGives(std::ostringstream& said, const Row& row, const Row& plain) {
    const std::array<std::pair<const char*, Stream>, 4> streams{
        {{"in", row.in}, {"out", row.out}, {"err", row.err}, {"three", row.three}}};
    const std::array<Stream, 4> plainStreams{plain.in, plain.out, plain.err, plain.three};
    for (std::size_t target = 0; target < streams.size(); ++target) {
        if (streams.at(target).second != plainStreams.at(target)) {
            say(said, streams.at(target).first, streamKind(streams.at(target).second).name);
        }
    }
    if (row.argv0 != nullptr) {
        say(said, "argv0", row.argv0);
    }
    if (!row.args.empty()) {
        std::size_t bytes = 0;
        for (const std::string& argument : row.args) {
            bytes += argument.size() + 1;
        }
        say(said, "args",
            std::to_string(row.args.size()) + " of " + std::to_string(bytes) + " bytes");
    }
    constexpr std::array<const char*, 6> environments{"None",   "Small",         "Full",
                                                      "German", "UnknownLocale", "Odd"};
    if (row.environment != plain.environment) {
        say(said, "environment", environments.at(static_cast<std::size_t>(row.environment)));
    }
}

// The process's settings, limits and faults, where they are not the
// defaults'.
void sayHowItRuns(std::ostringstream& said, const Row& row, const Row& plain) {
    if (row.workingDirectoryRemoved) {
        say(said, "workingDirectory", "removed");
    }
    if (row.umask != plain.umask) {
        std::ostringstream octal;
        octal << '0' << std::oct << row.umask;
        say(said, "umask", octal.str());
    }
    for (const int number : row.ignoredSignals) {
        say(said, "ignores", signalName(number));
    }
    for (const auto& [what, limit] :
         {std::pair{row.softLimitOnly ? "fileSizeSoftLimit" : "fileSizeLimit", row.fileSizeLimit},
          std::pair{"stackLimit", row.stackLimit},
          std::pair{"addressSpaceLimit", row.addressSpaceLimit}}) {
        if (limit) {
            say(said, what, std::to_string(*limit));
        }
    }
    if (row.ordinaryUser) {
        say(said, "user", "nobody, where root runs the tests");
    }
    if (row.processOne) {
        say(said, "process", "1");
    }
    constexpr std::array<const char*, 3> faults{"closeFails", "shortErrorWrite",
                                                "interruptedErrorWrite"};
    for (const Fault& fault : row.faults) {
        say(said, "fault",
            std::string(faults.at(fault.kind)) + "(" + std::to_string(fault.value) + ")");
    }
    if (row.noMemory) {
        say(said, "memory", "none once standard output fails");
    }
}

}  // namespace

std::string settingsOf(const Row& row) {
    const Row plain{.name = ""};
    std::ostringstream said;
    said << row.name;
    sayWhatItGives(said, row, plain);
    sayHowItRuns(said, row, plain);
    constexpr std::array<const char*, 4> lines{"Both", "First", "None", "UpToLimit"};
    said << ";";
    say(said, "lines", lines.at(static_cast<std::size_t>(row.lines)));
    say(said, row.signal != 0 ? "signal" : "status",
        row.signal != 0 ? signalName(row.signal) : std::to_string(row.status));
    if (row.error != 0) {
        say(said, "error", errorName(row.error) + "(" + std::to_string(row.error) + ")");
    }
    return said.str();
}

void PrintTo(const Row& row, std::ostream* stream) { *stream << settingsOf(row); }

void expectConduct(const Row& row, Run run, const Program& program) {
    SCOPED_TRACE(settingsOf(row));
    // Mistakes in the row itself.
    ASSERT_FALSE(row.processOne && row.argv0 != nullptr)
        << row.name << ": unshare, which starts process 1, gives it its path as argv[0]";
    ASSERT_FALSE(row.processOne && row.ordinaryUser)
        << row.name << ": nobody gets no PID namespace without a user namespace";
    ASSERT_FALSE(row.processOne && !row.faults.empty())
        << row.name << ": strace counts the calls of unshare's child too, so it cannot aim a fault";
    ASSERT_FALSE(run == Run::Started && !row.faults.empty())
        << row.name << ": strace injects the faults, so the row runs only traced";
    ASSERT_FALSE(row.workingDirectoryRemoved && row.argv0 != nullptr &&
                 std::string_view(row.argv0).find('/') != std::string_view::npos)
        << row.name << ": a relative path in argv[0] needs the working directory";
    if (stopForNeeds(row, run, program)) {
        return;
    }
    const std::string started = programFor(row, program);
    // Each fault aimed by a run with those before it.
    Injections injections;
    for (std::size_t count = 0; count < row.faults.size(); ++count) {
        Row before = row;
        before.faults.resize(count);
        World world(before);
        const Outcome outcome = start(world, before, run, started, injections.options());
        if (!injections.aim(row.faults.at(count),
                            programCalls(outcome.record, started, world.folder()))) {
            ADD_FAILURE() << "with the faults before it, the program makes no call for fault "
                          << count + 1 << " to hit";
            return;
        }
    }
    const Learnt learnt = run == Run::Traced ? learntIn(row, referenceFor(program)) : Learnt{};
    World world(row);
    judge(row, run, world, started, start(world, row, run, started, injections.options()), learnt);
}

const Program& programUnderTest() {
#ifdef FAILING_ALLOCATOR_PROGRAM
    static const Program program{.path = PERSON_PROGRAM,
                                 .withoutMemory = FAILING_ALLOCATOR_PROGRAM};
#else
    static const Program program{.path = PERSON_PROGRAM, .withoutMemory = ""};
#endif
    return program;
}

const std::string& expectedOutput() {
    static const std::string output = fileContents(EXPECTED_OUTPUT_FILE);
    return output;
}

std::string firstLine() { return expectedOutput().substr(0, expectedOutput().find('\n') + 1); }

std::string errorLine(int error) {
    return std::string("person: write error: ") + std::strerror(error) + "\n";
}
