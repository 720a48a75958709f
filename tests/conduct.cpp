// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The engine of the process tests: it makes the world that a row gives the
// program (world.cpp), starts the program in it, under strace for a record,
// which also injects the row's faults (start.cpp), and has the judges compare
// all that the program did with what the row expects (judges.cpp), where the
// machine gives what the row needs (probes.cpp).
#include "conduct.h"

#include <cstddef>
#include <cstring>
#include <string>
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

void expectConduct(const Row& row, Run run, const Program& program) {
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
