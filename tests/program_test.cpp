// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The program as a process, row by row: each row says how the program is
// started and what must come of it, and every row runs twice, as a user
// starts the program and under strace, whose record shows that it did
// nothing else. A row that strace injects a fault into runs only under it.
// The program is the one built here, or an installed copy
// (PERSON_TEST_PREFIX).
#include <signal.h>  // NOLINT(modernize-deprecated-headers): SIGXFSZ is POSIX's, not C++'s

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cases.h"
#include "conduct.h"
#include "pairs.h"

namespace {

Fault closeFails(int error) { return {.kind = Fault::CloseFails, .value = error}; }
Fault shortErrorWrite(std::size_t taken) {
    return {.kind = Fault::ShortErrorWrite, .value = static_cast<long>(taken)};
}
const Fault interruptedErrorWrite{.kind = Fault::InterruptedErrorWrite};

constexpr std::size_t kibibyte = 1024;
constexpr std::size_t mebibyte = 1024 * kibibyte;

// The highest errno that the C library has a text for, beyond which the
// error line gives the number.
int lastNamedError() {
    constexpr int highest = 4095;
    int error = highest;
    while (error > 1 && std::string(std::strerror(error)).starts_with("Unknown error")) {
        --error;
    }
    return error;
}

// Arguments of a kibibyte each, as many as fit in what a stack of `stack`
// bytes lets exec take (a quarter of it, and at least 128 KiB, with a
// pointer to each), less a margin for the environment and for strace's and
// unshare's own words.
std::vector<std::string> argumentsNearTheLimit(std::size_t stack) {
    constexpr std::size_t margin = 64 * kibibyte;
    const std::size_t room = std::max(stack / 4, 128 * kibibyte) - margin;
    std::vector<std::string> arguments(room / (kibibyte + sizeof(char*)),
                                       std::string(kibibyte - 1, 'a'));
    return arguments;
}

// The settings that change what the program meets, each in a few rows, and
// mixed, so that no setting stays the same on every path.
std::vector<Row> rows() {
    const std::size_t lineSize = errorLine(ENOSPC).size();
    const std::size_t firstLineSize = firstLine().size();
    // A limit that falls within the second line, which the file takes in part.
    const std::size_t partOfSecondLine = firstLineSize + 10;
    return {
        // Where its output goes.
        {.name = "NewFile", .out = Stream::NewFile},
        {.name = "FileAfterData", .out = Stream::FileAfterData, .err = Stream::AppendFile},
        {.name = "AppendFile", .out = Stream::AppendFile},
        {.name = "Pipe", .out = Stream::Pipe, .err = Stream::Socket},
        {.name = "NonBlockingPipe", .out = Stream::NonBlockingPipe},
        {.name = "Socket", .out = Stream::Socket},
        {.name = "Terminal",
         .in = Stream::Terminal,
         .out = Stream::Terminal,
         .err = Stream::Terminal},
        {.name = "RawTerminal", .out = Stream::RawTerminal},
        {.name = "DevNull", .out = Stream::DevNull},
        // A service's output to a slow journal: it waits until the reader
        // has read.
        {.name = "SocketWithSlowReader", .out = Stream::FullSocketWithSlowReader},
        {.name = "SocketWithSlowReaderForBoth",
         .out = Stream::FullSocketWithSlowReader,
         .err = Stream::SameAsOutput},

        // What it ignores: its input, arguments, name, environment and setting.
        {.name = "InputFile", .in = Stream::ReadFile},
        {.name = "InputOpenPipe", .in = Stream::Pipe, .out = Stream::Pipe},
        {.name = "InputClosed", .in = Stream::Closed},
        {.name = "DescriptorThreeOpen", .three = Stream::ReadFile},
        {.name = "DescriptorThreeForWriting", .out = Stream::Pipe, .three = Stream::AppendFile},
        {.name = "DescriptorThreeAPipe", .out = Stream::Pipe, .three = Stream::Pipe},
        {.name = "InputFileAtEnd", .in = Stream::ReadFileAtEnd},
        {.name = "AppendFileAfterARun", .out = Stream::AppendFileAfterARun},
        {.name = "SocketForBoth", .out = Stream::Socket, .err = Stream::SameAsOutput},
        {.name = "TerminalErrorAway",
         .in = Stream::Terminal,
         .out = Stream::Terminal,
         .err = Stream::DevNull},
        {.name = "Options", .args = {"-h", "--help", "--version", "-v"}},
        {.name = "Operands", .args = {"Woody", "Pride", "99", "true", "", std::string(4096, 'a')}},
        {.name = "BareName", .argv0 = "person"},
        {.name = "RelativePath", .out = Stream::Pipe, .argv0 = "build/person"},
        {.name = "LoginShellName", .argv0 = "-person", .environment = Environment::Full},
        {.name = "NoEnvironment", .environment = Environment::None},
        {.name = "NoEnvironmentOnPipe", .out = Stream::Pipe, .environment = Environment::None},
        {.name = "FullEnvironment",
         .in = Stream::Terminal,
         .out = Stream::Terminal,
         .err = Stream::Terminal,
         .environment = Environment::Full},
        {.name = "GermanLocale", .in = Stream::ReadFile, .environment = Environment::German},
        {.name = "LocaleNotInstalled", .environment = Environment::UnknownLocale},
        {.name = "OddEnvironment", .out = Stream::RawTerminal, .environment = Environment::Odd},
        {.name = "WorkingDirectoryRemoved", .workingDirectoryRemoved = true},
        {.name = "Umask077", .out = Stream::NewFile, .umask = 077},
        {.name = "PipeSignalIgnored", .out = Stream::Pipe, .ignoredSignals = {SIGPIPE}},
        {.name = "AsProcessOne", .out = Stream::Pipe, .processOne = true},

        // Write errors, reported on every kind of standard error.
        {.name = "FullDisk",
         .out = Stream::DevFull,
         .err = Stream::Socket,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "FullDiskErrorAppended",
         .in = Stream::Closed,
         .out = Stream::DevFull,
         .err = Stream::AppendFile,
         .three = Stream::ReadFile,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "FullDiskErrorAfterData",
         .out = Stream::DevFull,
         .err = Stream::FileAfterData,
         .argv0 = "personne",
         .environment = Environment::None,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "FullDiskErrorOnPipe",
         .in = Stream::Pipe,
         .out = Stream::DevFull,
         .err = Stream::Pipe,
         .environment = Environment::Full,
         .workingDirectoryRemoved = true,
         .umask = 077,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "FullDiskErrorOnTerminal",
         .in = Stream::Terminal,
         .out = Stream::DevFull,
         .err = Stream::Terminal,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "FullDiskErrorOnFullDisk",
         .out = Stream::DevFull,
         .err = Stream::DevFull,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "FullDiskErrorOnFullPipe",
         .out = Stream::DevFull,
         .err = Stream::FullNonBlockingPipe,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "FullDiskErrorClosed",
         .out = Stream::DevFull,
         .err = Stream::Closed,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "FullDiskInGermanLocale",
         .out = Stream::DevFull,
         .environment = Environment::German,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "FullDiskWithArguments",
         .out = Stream::DevFull,
         .args = {"--quiet", "-"},
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "FullDiskErrorOnPipeWithoutReader",
         .out = Stream::DevFull,
         .err = Stream::PipeWithoutReader,
         .ignoredSignals = {SIGPIPE},
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "FullDiskErrorOnPipeWithoutReaderSignalled",
         .out = Stream::DevFull,
         .err = Stream::PipeWithoutReader,
         .lines = Lines::None,
         .signal = SIGPIPE,
         .error = ENOSPC},
        {.name = "FullDiskErrorOnSocketWithoutReader",
         .out = Stream::DevFull,
         .err = Stream::SocketWithoutReader,
         .lines = Lines::None,
         .signal = SIGPIPE,
         .error = ENOSPC},
        {.name = "NonBlockingPipeWithRoomForALine",
         .out = Stream::NonBlockingPipeWithRoomForALine,
         .lines = Lines::First,
         .status = 1,
         .error = EAGAIN},
        {.name = "PipeWithoutReaderSignalIgnoredErrorOnTerminal",
         .in = Stream::Terminal,
         .out = Stream::PipeWithoutReader,
         .err = Stream::Terminal,
         .ignoredSignals = {SIGPIPE},
         .lines = Lines::None,
         .status = 1,
         .error = EPIPE},
        {.name = "OutputClosed",
         .out = Stream::Closed,
         .err = Stream::NewFile,
         .lines = Lines::None,
         .status = 1,
         .error = EBADF},
        {.name = "FullNonBlockingPipe",
         .out = Stream::FullNonBlockingPipe,
         .err = Stream::RawTerminal,
         .lines = Lines::None,
         .status = 1,
         .error = EAGAIN},
        {.name = "PipeWithoutReaderSignalIgnored",
         .out = Stream::PipeWithoutReader,
         .ignoredSignals = {SIGPIPE},
         .lines = Lines::None,
         .status = 1,
         .error = EPIPE},
        {.name = "SecondLineTooLarge",
         .out = Stream::NewFile,
         .err = Stream::Socket,
         .ignoredSignals = {SIGXFSZ},
         .fileSizeLimit = firstLineSize,
         .lines = Lines::First,
         .status = 1,
         .error = EFBIG},
        {.name = "SecondLineTooLargeSoftLimit",
         .ignoredSignals = {SIGXFSZ},
         .fileSizeLimit = firstLineSize,
         .softLimitOnly = true,
         .lines = Lines::First,
         .status = 1,
         .error = EFBIG},
        // The limit lets the error line through to a log that holds data.
        {.name = "PartOfSecondLineTooLargeErrorAppended",
         .err = Stream::AppendFile,
         .ignoredSignals = {SIGXFSZ},
         .fileSizeLimit = fileData.size() + errorLine(EFBIG).size(),
         .lines = Lines::UpToLimit,
         .status = 1,
         .error = EFBIG},
        {.name = "PartOfSecondLineTooLarge",
         .ignoredSignals = {SIGXFSZ},
         .fileSizeLimit = partOfSecondLine,
         .lines = Lines::UpToLimit,
         .status = 1,
         .error = EFBIG},
        // As process 1 no signal ends it, so the writes fail.
        {.name = "PipeWithoutReaderAsProcessOne",
         .out = Stream::PipeWithoutReader,
         .processOne = true,
         .lines = Lines::None,
         .status = 1,
         .error = EPIPE},
        {.name = "SecondLineTooLargeAsProcessOne",
         .err = Stream::Pipe,
         .fileSizeLimit = firstLineSize,
         .processOne = true,
         .lines = Lines::First,
         .status = 1,
         .error = EFBIG},

        // Outputs that take no text: a terminal whose other side hung up, a
        // descriptor that has no write, and a file whose file system is full.
        {.name = "TerminalHungUp",
         .out = Stream::HungUpTerminal,
         .lines = Lines::None,
         .status = 1,
         .error = EIO},
        {.name = "FullDiskErrorOnHungUpTerminal",
         .out = Stream::DevFull,
         .err = Stream::HungUpTerminal,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "OutputWithoutWrites",
         .out = Stream::NoWrites,
         .err = Stream::Socket,
         .lines = Lines::None,
         .status = 1,
         .error = EINVAL},
        {.name = "FullFileSystem",
         .out = Stream::FullFileSystem,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        // A special file that takes only a number, as the kernel's settings do.
        {.name = "OutputTakesOnlyANumber",
         .out = Stream::NumberOnly,
         .err = Stream::AppendFile,
         .lines = Lines::None,
         .status = 1,
         .error = EINVAL},
        // A named pipe with a reader on it.
        {.name = "NamedPipe", .out = Stream::NamedPipe},
        {.name = "FullDiskErrorOnNamedPipe",
         .out = Stream::DevFull,
         .err = Stream::NamedPipe,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},

        // Limits and users as shells, sudo and service managers give them,
        // and a descriptor that is no output at all.
        {.name = "OutputOpenForReading",
         .out = Stream::ReadFile,
         .err = Stream::Socket,
         .lines = Lines::None,
         .status = 1,
         .error = EBADF},
        {.name = "SmallStack", .stackLimit = 2048 * kibibyte},
        {.name = "TinyStack", .out = Stream::Pipe, .stackLimit = 256 * kibibyte},
        // Far more than the program needs, about 16 KiB.
        {.name = "StackOf128KiB", .stackLimit = 128 * kibibyte},
        {.name = "TinyStackFullDisk",
         .out = Stream::DevFull,
         .stackLimit = 256 * kibibyte,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "AddressSpaceLimit", .out = Stream::Pipe, .addressSpaceLimit = 64 * mebibyte},
        // Twice what a dynamically linked program needs, about 6.5 MB.
        {.name = "AddressSpaceOf16MiB", .out = Stream::Pipe, .addressSpaceLimit = 16 * mebibyte},
        {.name = "AddressSpaceLimitCloseFails",
         .addressSpaceLimit = 64 * mebibyte,
         .faults = {closeFails(EIO)},
         .status = 1,
         .error = EIO},
        {.name = "ArgumentsNearTheLimit",
         .args = argumentsNearTheLimit(8 * mebibyte),
         .stackLimit = 8 * mebibyte},
        {.name = "ArgumentsNearTheLimitOnATinyStack",
         .args = argumentsNearTheLimit(192 * kibibyte),
         .stackLimit = 192 * kibibyte},
        {.name = "OrdinaryUser", .environment = Environment::Full, .ordinaryUser = true},
        {.name = "OrdinaryUserOnTerminal",
         .in = Stream::Terminal,
         .out = Stream::Terminal,
         .err = Stream::Terminal,
         .ordinaryUser = true},
        {.name = "OrdinaryUserFullDisk",
         .out = Stream::DevFull,
         .environment = Environment::Full,
         .ordinaryUser = true,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "OrdinaryUserCloseFails",
         .err = Stream::AppendFile,
         .ordinaryUser = true,
         .faults = {closeFails(EIO)},
         .status = 1,
         .error = EIO},

        // No signal is handled: the default action ends it without a word.
        {.name = "PipeWithoutReader",
         .out = Stream::PipeWithoutReader,
         .lines = Lines::None,
         .signal = SIGPIPE},
        {.name = "SocketWithoutReader",
         .out = Stream::SocketWithoutReader,
         .lines = Lines::None,
         .signal = SIGPIPE},
        {.name = "FileSizeLimit",
         .err = Stream::Terminal,
         .fileSizeLimit = firstLineSize,
         .lines = Lines::First,
         .signal = SIGXFSZ},
        {.name = "FileSizeLimitWithinALine",
         .fileSizeLimit = partOfSecondLine,
         .lines = Lines::UpToLimit,
         .signal = SIGXFSZ},

        // A close that fails, as on NFS or under a quota, and a number that
        // the C library has no text for.
        {.name = "CloseFailsWithIoError", .faults = {closeFails(EIO)}, .status = 1, .error = EIO},
        {.name = "CloseFailsWithFullDisk",
         .out = Stream::AppendFile,
         .err = Stream::Socket,
         .faults = {closeFails(ENOSPC)},
         .status = 1,
         .error = ENOSPC},
        {.name = "CloseFailsOverQuota",
         .err = Stream::NewFile,
         .faults = {closeFails(EDQUOT)},
         .status = 1,
         .error = EDQUOT},
        {.name = "CloseFailsWithStaleHandle",
         .in = Stream::Terminal,
         .err = Stream::Terminal,
         .faults = {closeFails(ESTALE)},
         .status = 1,
         .error = ESTALE},
        {.name = "CloseFailsErrorIntoOutput",
         .err = Stream::SameAsOutput,
         .faults = {closeFails(EIO)},
         .status = 1,
         .error = EIO},
        {.name = "CloseFailsWithoutEnvironment",
         .environment = Environment::None,
         .faults = {closeFails(EIO)},
         .status = 1,
         .error = EIO},
        {.name = "CloseFailsWithUnnamedErrno",
         .faults = {closeFails(4095)},
         .status = 1,
         .error = 4095},
        // Where the handling of a close's errno changes: the lowest errno,
        // an interruption, and the last that has a text and the first that
        // has none.
        {.name = "CloseFailsWithLowestErrno",
         .faults = {closeFails(EPERM)},
         .status = 1,
         .error = EPERM},
        {.name = "CloseFailsInterrupted",
         .faults = {closeFails(EINTR)},
         .status = 1,
         .error = EINTR},
        {.name = "CloseFailsWithLastNamedErrno",
         .faults = {closeFails(lastNamedError())},
         .status = 1,
         .error = lastNamedError()},
        {.name = "CloseFailsWithFirstUnnamedErrno",
         .faults = {closeFails(lastNamedError() + 1)},
         .status = 1,
         .error = lastNamedError() + 1},

        // A descriptor may take part of the error line, or be interrupted
        // before taking any: the rest follows, until the line is whole.
        {.name = "ErrorWriteTakesOneByte",
         .out = Stream::DevFull,
         .err = Stream::Socket,
         .faults = {shortErrorWrite(1)},
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "ErrorWriteTakesOneByteTwice",
         .out = Stream::DevFull,
         .faults = {shortErrorWrite(1), shortErrorWrite(1)},
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "ErrorWriteTakesFirstPiece",
         .out = Stream::DevFull,
         .faults = {shortErrorWrite(19)},
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "ErrorWriteTakesFirstPieceAndSeparator",
         .out = Stream::DevFull,
         .faults = {shortErrorWrite(21)},
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        // A write that takes nothing ends the report: trying again could
        // go on for ever.
        {.name = "ErrorWriteTakesNothing",
         .out = Stream::DevFull,
         .faults = {shortErrorWrite(0)},
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "ErrorWriteTakesAll",
         .out = Stream::DevFull,
         .faults = {shortErrorWrite(lineSize)},
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "ErrorWriteTakesHalf",
         .out = Stream::DevFull,
         .err = Stream::AppendFile,
         .faults = {shortErrorWrite(lineSize / 2)},
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "ErrorWriteTakesAllButNewline",
         .out = Stream::DevFull,
         .err = Stream::Terminal,
         .faults = {shortErrorWrite(lineSize - 1)},
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "ErrorWriteInterrupted",
         .out = Stream::DevFull,
         .err = Stream::Socket,
         .faults = {interruptedErrorWrite},
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "CloseFailsThenErrorWriteShort",
         .faults = {closeFails(EIO), shortErrorWrite(5)},
         .status = 1,
         .error = EIO},

        // Memory may be what ran out: the report needs none, also for an errno
        // that the C library has no text for (a sandbox's, or a driver's
        // leaked ERESTARTSYS).
        {.name = "FullDiskWithoutMemory",
         .out = Stream::DevFull,
         .noMemory = true,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "FullDiskWithoutMemoryErrorAppended",
         .out = Stream::DevFull,
         .err = Stream::AppendFile,
         .noMemory = true,
         .lines = Lines::None,
         .status = 1,
         .error = ENOSPC},
        {.name = "CloseFailsWithIoErrorWithoutMemory",
         .faults = {closeFails(EIO)},
         .noMemory = true,
         .status = 1,
         .error = EIO},
        {.name = "CloseFailsWithErrno4095WithoutMemory",
         .faults = {closeFails(4095)},
         .noMemory = true,
         .status = 1,
         .error = 4095},
        {.name = "CloseFailsWithErrno512WithoutMemory",
         .err = Stream::Socket,
         .faults = {closeFails(512)},
         .noMemory = true,
         .status = 1,
         .error = 512},
    };
}

// The rows that run as a user starts the program: those without a fault that
// only strace can inject.
std::vector<Row> withoutFaults(const std::vector<Row>& all) {
    std::vector<Row> started;
    std::ranges::copy_if(all, std::back_inserter(started),
                         [](const Row& row) { return row.faults.empty(); });
    return started;
}
std::vector<Row> startedRows() { return withoutFaults(rows()); }

class Started : public testing::TestWithParam<Row> {};
class Traced : public testing::TestWithParam<Row> {};

TEST_P(Started, Conduct) { expectConduct(GetParam(), Run::Started, programUnderTest()); }
TEST_P(Traced, ConductAndRecord) { expectConduct(GetParam(), Run::Traced, programUnderTest()); }

INSTANTIATE_TEST_SUITE_P(Rows, Started, testing::ValuesIn(startedRows()), caseName);
INSTANTIATE_TEST_SUITE_P(Rows, Traced, testing::ValuesIn(rows()), caseName);
INSTANTIATE_TEST_SUITE_P(Pairs, Started, testing::ValuesIn(withoutFaults(pairedRows())), caseName);
INSTANTIATE_TEST_SUITE_P(Pairs, Traced, testing::ValuesIn(pairedRows()), caseName);

// The rule gives each written row's outcome, where it covers the row: the
// table and the manual page say the same.
TEST(Rule, GivesTheOutcomeOfEachWrittenRow) {
    for (const Row& row : rows()) {
        if (const std::optional<Expected> expected = byTheRule(row)) {
            EXPECT_EQ(expectedOf(row), *expected) << row.name;
        }
    }
}

// A row that expects another outcome than its settings give is caught.
TEST(Rule, TellsAWrongOutcome) {
    const Row fullDiskPassing{.name = "FullDiskPassing", .out = Stream::DevFull};
    EXPECT_NE(byTheRule(fullDiskPassing), std::optional<Expected>(expectedOf(fullDiskPassing)));
}

// Every row compares with the fixture, so it must be the two lines.
TEST(Fixture, HoldsTwoLinesOf128Bytes) {
    EXPECT_EQ(expectedOutput().size(), 128U);
    EXPECT_EQ(std::count(expectedOutput().begin(), expectedOutput().end(), '\n'), 2);
    EXPECT_EQ(expectedOutput().back(), '\n');
}

}  // namespace

std::vector<Row> tableRows() { return rows(); }
