// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Every check of the engine, shown able to fail: each faulty program, built
// from faulty_program.cpp with one fault and linked as the program is, runs
// the rows where its fault must show, and each of them must fail with the
// check's message among its failures. A skip is the test's own, with its
// need.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "cases.h"
#include "conduct.h"
#include "judges.h"
#include "namespaces.h"
#include "needs.h"
#include "strace_record.h"

namespace {

// Where a fault must show: a row, run as a user starts the program or
// recorded, and a part of the message of the check that it must fail.
struct Shows {
    const char* row;
    Run run;
    const char* message;
};

struct Faulty {
    const char* name;  // the fault, as faulty_program.cpp names it
    std::vector<Shows> shows;
    bool needsNamespaces = false;  // it leaves what only a run's own namespaces show
};

void PrintTo(const Faulty& faulty, std::ostream* stream) { *stream << faulty.name; }

constexpr Run started = Run::Started;
constexpr Run traced = Run::Traced;
const char* const beyond = "calls beyond what the C library makes for every program";
const char* const never = "the program never waited in its write to descriptor 1";

std::vector<Faulty> faults() {
    return {
        // What the record shows.
        {.name = "EXTRA_WRITE",
         .shows = {{.row = "DescriptorThreeForWriting",
                    .run = traced,
                    .message = "it writes elsewhere"},
                   {.row = "DescriptorThreeForWriting",
                    .run = started,
                    .message = "descriptor 3's file"}}},
        {.name = "OPENS_A_FILE",
         .shows = {{.row = "NewFile", .run = traced, .message = "it opens"}}},
        {.name = "READS_INPUT",
         .shows = {{.row = "NewFile", .run = traced, .message = "it uses standard input"},
                   {.row = "InputOpenPipe", .run = started, .message = "the input left unread"},
                   {.row = "InputFile", .run = started, .message = "descriptor 0's offset"},
                   {.row = "Terminal",
                    .run = started,
                    .message = "the input typed ahead, left unread"}}},
        {.name = "UNKNOWN_CALL",
         .shows = {{.row = "NewFile",
                    .run = traced,
                    .message = "that the C library makes for no program"}}},
        {.name = "PROCESS_LEFT",
         .shows = {{.row = "Pipe",
                    .run = traced,
                    .message = "it starts another process or program"},
                   {.row = "Pipe",
                    .run = started,
                    .message = "the processes that the run left running"}}},
        {.name = "ABORTS_ON_SIGPIPE",
         .shows = {{.row = "PipeWithoutReader",
                    .run = started,
                    .message = "not ended by signal 13"}}},
        {.name = "SIGPIPE_IGNORED",
         .shows = {{.row = "PipeWithoutReader",
                    .run = started,
                    .message = "not ended by signal 13"},
                   {.row = "PipeWithoutReader", .run = traced, .message = "the program exits"},
                   {.row = "NewFile", .run = traced, .message = "it changes a signal's handling"}}},

        // How it ends.
        {.name = "EXIT_2_FOR_1",
         .shows = {{.row = "FullDisk", .run = started, .message = "not exit status 1"}}},
        {.name = "EXIT_0_FOR_1",
         .shows = {{.row = "OutputClosed", .run = started, .message = "not exit status 1"}}},
        {.name = "EXIT_1_FOR_0",
         .shows = {{.row = "NewFile", .run = started, .message = "not exit status 0"}}},
        {.name = "CLOSE_FAILURE_IGNORED",
         .shows = {{.row = "CloseFailsWithIoError",
                    .run = traced,
                    .message = "not exit status 1"}}},
        // A row whose fault hits nothing fails.
        {.name = "NEVER_CLOSES",
         .shows = {{.row = "CloseFailsWithIoError",
                    .run = traced,
                    .message = "makes no call for fault 1 to hit"},
                   {.row = "NewFile", .run = traced, .message = "standard output is not closed"}}},
        {.name = "KILLED_AT_THE_END",
         .shows = {{.row = "NewFile", .run = traced, .message = "the program does not exit"}}},

        // The course of its own part.
        {.name = "ASKS_AGAIN",
         .shows = {{.row = "NewFile", .run = traced, .message = "out of order: "}}},
        {.name = "ASKS_TWICE",
         .shows = {{.row = "NewFile",
                    .run = traced,
                    .message = "a question about standard output beyond the reference's"}}},
        {.name = "CLOSES_TWICE",
         .shows = {{.row = "NewFile", .run = traced, .message = "standard output closed twice"}}},
        {.name = "CLOSES_AFTER_FAILURE",
         .shows = {{.row = "FullDisk", .run = traced, .message = "a close after a failed write"}}},
        {.name = "ALLOCATES_AT_THE_END",
         .shows = {{.row = "NewFile",
                    .run = traced,
                    .message = "a call for memory beyond the reference's"}}},

        // What it leaves behind.
        {.name = "NONBLOCKING_LEFT_SET",
         .shows = {{.row = "Pipe",
                    .run = started,
                    .message = "descriptor 1's file status flags and file mode"},
                   {.row = "Pipe", .run = traced, .message = beyond},
                   {.row = "SocketWithSlowReader", .run = started, .message = never},
                   {.row = "SocketWithSlowReaderForBoth", .run = traced, .message = never}}},
        {.name = "TIME_CHANGED",
         .shows = {{.row = "NewFile", .run = started, .message = "descriptor 1's file's time"}}},
        {.name = "TERMINAL_MODES",
         .shows = {{.row = "Terminal",
                    .run = started,
                    .message = "the terminal's settings that changed"}}},
        {.name = "TERMINAL_SIZE",
         .shows = {{.row = "RawTerminal",
                    .run = started,
                    .message = "the terminal's settings that changed"}}},
        {.name = "FILE_OVERWRITTEN",
         .shows = {{.row = "FileAfterData", .run = started, .message = "descriptor 1's file"}}},
        {.name = "OFFSET_MOVED",
         .shows = {{.row = "NewFile", .run = started, .message = "descriptor 1's offset"}}},
        {.name = "FILE_IN_WORKING_DIRECTORY",
         .shows = {{.row = "NewFile",
                    .run = started,
                    .message = "what the program left in its working directory"}}},
        {.name = "FILE_BESIDE",
         .shows = {{.row = "NewFile",
                    .run = started,
                    .message = "what is beside the working directory"}}},
        {.name = "FILE_IN_TMPDIR",
         .shows = {{.row = "LoginShellName", .run = started, .message = "what is in $TMPDIR"}}},
        {.name = "FILE_IN_HOME",
         .shows = {{.row = "LoginShellName",
                    .run = started,
                    .message = "what is in the home folder"}}},
        {.name = "REMOVES_WORKING_DIRECTORY",
         .shows = {{.row = "NewFile",
                    .run = started,
                    .message = "the working directory, there or removed"}}},

        // What it writes.
        {.name = "SECOND_LINE_MISSING",
         .shows = {{.row = "NewFile", .run = started, .message = "descriptor 1's file"},
                   {.row = "NewFile", .run = traced, .message = "the writes to standard output"},
                   {.row = "Terminal", .run = started, .message = "what the terminal shows"}}},
        {.name = "SECOND_LINE_TWICE",
         .shows = {{.row = "Pipe", .run = started, .message = "what descriptor 1 received"},
                   {.row = "NewFile", .run = traced, .message = "of other bytes than its next"}}},
        {.name = "SECOND_LINE_IN_TWO_WRITES",
         .shows = {{.row = "Socket", .run = started, .message = "the writes to descriptor 1"},
                   {.row = "NewFile", .run = traced, .message = "the writes to standard output"}}},
        {.name = "BYTE_LESS",
         .shows = {{.row = "Pipe", .run = started, .message = "what descriptor 1 received"}}},
        {.name = "BYTE_MORE",
         .shows = {{.row = "Pipe", .run = started, .message = "what descriptor 1 received"}}},
        {.name = "ERROR_LINE_WRONG",
         .shows = {{.row = "FullDisk", .run = started, .message = "what descriptor 2 received"},
                   {.row = "FullDisk",
                    .run = traced,
                    .message = "the writes offered to standard error"}}},
        {.name = "ERROR_LINE_MISSING",
         .shows = {{.row = "FullDiskErrorAppended",
                    .run = started,
                    .message = "descriptor 2's file"}}},
        // Where the runs have namespaces of their own.
        {.name = "FILE_IN_TMP",
         .shows = {{.row = "NewFile", .run = started, .message = "what is in /tmp"},
                   {.row = "FullDisk", .run = traced, .message = "what is in /tmp"}},
         .needsNamespaces = true},
        {.name = "FILE_IN_SHARED_MEMORY",
         .shows = {{.row = "NewFile", .run = started, .message = "what is in /dev/shm"}},
         .needsNamespaces = true},
        {.name = "IPC_OBJECT_LEFT",
         .shows = {{.row = "Pipe", .run = started, .message = "the IPC objects left"},
                   {.row = "OrdinaryUser", .run = started, .message = "the IPC objects left"}},
         .needsNamespaces = true},
        {.name = "SEMAPHORE_LEFT",
         .shows = {{.row = "NewFile", .run = started, .message = "the IPC objects left"}},
         .needsNamespaces = true},
        {.name = "SYSTEM_V_QUEUE_LEFT",
         .shows = {{.row = "NewFile", .run = started, .message = "the IPC objects left"}},
         .needsNamespaces = true},
        {.name = "MESSAGE_QUEUE_LEFT",
         .shows = {{.row = "NewFile", .run = started, .message = "the IPC objects left"}},
         .needsNamespaces = true},
        {.name = "WRITES_AFTER_FAILURE",
         .shows = {{.row = "FullDisk", .run = traced, .message = "or after one failed"}}},
        {.name = "RETRIES_A_WRITE_THAT_TAKES_NOTHING",
         .shows = {{.row = "ErrorWriteTakesNothing",
                    .run = traced,
                    .message = "the writes offered to standard error"}}},

        // Outputs that take no text, and a named pipe.
        {.name = "HUNG_UP_TERMINAL_IGNORED",
         .shows = {{.row = "TerminalHungUp", .run = started, .message = "not exit status 1"}}},
        {.name = "INVALID_WRITE_IGNORED",
         .shows = {{.row = "OutputWithoutWrites", .run = started, .message = "not exit status 1"},
                   {.row = "OutputTakesOnlyANumber",
                    .run = started,
                    .message = "not exit status 1"}}},
        {.name = "WRITES_A_SETTING",
         .shows = {{.row = "OutputTakesOnlyANumber",
                    .run = started,
                    .message = "/proc/self/oom_score_adj reads, before the run and after"}}},
        {.name = "FULL_FILE_IGNORED",
         .shows = {{.row = "FullFileSystem", .run = started, .message = "not exit status 1"}}},
        {.name = "NAMED_PIPE_SKIPPED",
         .shows = {{.row = "NamedPipe", .run = started, .message = "what descriptor 1 received"}}},

        // What the setting's limits and user allow.
        {.name = "FAILS_FOR_AN_ORDINARY_USER",
         .shows = {{.row = "OrdinaryUser", .run = started, .message = "not exit status 0"},
                   {.row = "OrdinaryUserFullDisk",
                    .run = started,
                    .message = "not exit status 1"}}},
        {.name = "STACK_HUNGRY",
         .shows = {{.row = "TinyStack", .run = started, .message = "not exit status 0"}}},
        {.name = "STACK_200_KIB",
         .shows = {{.row = "StackOf128KiB", .run = started, .message = "not exit status 0"}}},
        {.name = "ARGUMENTS_ON_THE_STACK",
         .shows = {{.row = "ArgumentsNearTheLimit", .run = started, .message = "not exit status 0"},
                   {.row = "ArgumentsNearTheLimitOnATinyStack",
                    .run = started,
                    .message = "not exit status 0"}}},
        {.name = "MEMORY_HUNGRY",
         .shows = {{.row = "AddressSpaceLimit", .run = started, .message = "not exit status 0"}}},
        {.name = "MEMORY_40_MIB",
         .shows = {{.row = "AddressSpaceOf16MiB", .run = started, .message = "not exit status 0"}}},
        {.name = "ERROR_PATH_ALLOCATES",
         .shows = {{.row = "FullDiskWithoutMemory",
                    .run = started,
                    .message = "the failing allocator's report"}}},
    };
}

// A faulty program, and its copy that takes the failing allocator where
// none can be preloaded into it.
Program faultyProgram(const std::string& name) {
    const std::string path = std::string(FAULTY_PROGRAMS) + "/person_fault_" + name;
    const std::string withoutMemory = path + "_without_memory";
    std::error_code error;
    return {.path = path,
            .withoutMemory = std::filesystem::exists(withoutMemory, error) ? withoutMemory : ""};
}

std::vector<Bytes> asBytes(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

// The row of that name in the table.
Row rowNamed(std::string_view name) {
    const std::vector<Row> all = tableRows();
    const auto row = std::ranges::find_if(
        all, [&](const Row& each) { return std::string_view(each.name) == name; });
    if (row == all.end()) {
        ADD_FAILURE() << "the table has no row " << name;
        return {.name = "missing"};
    }
    return *row;
}

// The failures that `run` makes, intercepted; a skip among them is the
// test's own, and so is a need's verdict.
std::vector<std::string> failuresOf(const std::function<void()>& run) {
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        run();
    }
    std::vector<std::string> failures;
    for (int index = 0; index < results.size(); ++index) {
        const testing::TestPartResult& result = results.GetTestPartResult(index);
        const std::string message = result.message();
        if (result.skipped()) {
            [&] { GTEST_SKIP() << message; }();
            return {};
        }
        if (message.find("PERSON_TEST_LACKS") != std::string::npos) {
            ADD_FAILURE() << message;
        }
        failures.push_back(message);
    }
    return failures;
}

bool anySays(const std::vector<std::string>& failures, std::string_view message) {
    return std::ranges::any_of(failures, [&](const std::string& failure) {
        return failure.find(message) != std::string::npos;
    });
}

class Fault : public testing::TestWithParam<Faulty> {};

TEST_P(Fault, FailsTheChecksThatMustCatchIt) {
    const Faulty& faulty = GetParam();
    if (faulty.needsNamespaces && stopFor(Need::Namespaces, namespacesMissing())) {
        return;
    }
    const Program program = faultyProgram(faulty.name);
    for (const Shows& shows : faulty.shows) {
        const Row row = rowNamed(shows.row);
        const std::vector<std::string> failures =
            failuresOf([&] { expectConduct(row, shows.run, program); });
        if (testing::Test::IsSkipped()) {
            return;
        }
        EXPECT_TRUE(anySays(failures, shows.message))
            << shows.row << (shows.run == started ? ", as started" : ", traced")
            << ": no failure says \"" << shows.message
            << "\"; the failures: " << testing::PrintToString(asBytes(failures));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, Fault, testing::ValuesIn(faults()), caseName);

// A fault that strace did not answer fails the run, as strace under a
// 64-bit kernel does not answer a 32-bit MIPS program's calls; no program
// can make it, so the judge gets the calls of such a run, and of one where
// strace did.
TEST(Faults, OneThatStraceDidNotAnswerFails) {
    const Row row = rowNamed("CloseFailsWithIoError");
    Call close{.name = "close",
               .args = {"1</dev/null>"},
               .result = 0,
               .injected = false,
               .shown = "close(1</dev/null>) = 0"};
    EXPECT_TRUE(anySays(failuresOf([&] { expectFaultsHit(row, {close}); }),
                        "the calls that a fault missed"));
    close.result = -EIO;
    close.injected = true;
    close.shown = "close(1</dev/null>) = -1 EIO (Input/output error) (INJECTED)";
    EXPECT_EQ(failuresOf([&] { expectFaultsHit(row, {close}); }), std::vector<std::string>{});
}

// Every fault that faulty_program.cpp makes has its rows here, and no other.
TEST(Faults, EachBuiltHasItsRows) {
    std::vector<std::string> built;
    std::istringstream names(FAULTS);
    for (std::string name; names >> name;) {
        built.push_back(name);
    }
    std::vector<std::string> listed;
    for (const Faulty& faulty : faults()) {
        listed.emplace_back(faulty.name);
    }
    std::ranges::sort(built);
    std::ranges::sort(listed);
    EXPECT_EQ(listed, built);
}

}  // namespace
