// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The rows of the process tests: how the program is started, and what must
// come of it. expectConduct runs a row and checks the program's whole
// conduct: the bytes and the writes on each output, how it ended, and what it
// left behind; recorded by strace, also that it did nothing else.
#ifndef PERSON_TESTS_CONDUCT_H
#define PERSON_TESTS_CONDUCT_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// How a descriptor is given to the program, as a shell gives it.
enum class Stream : std::uint8_t {
    Closed,               // no descriptor at all
    DevNull,              // < /dev/null, > /dev/null
    DevFull,              // > /dev/full: every write fails for want of space
    NewFile,              // > FILE, a new file
    FileAfterData,        // { echo ...; person; } > FILE: data, and the offset past it
    AppendFile,           // >> FILE, a file that holds data
    AppendFileAfterARun,  // >> FILE, a log that holds a run's output already
    ReadFile,             // < FILE, a file that holds data
    ReadFileAtEnd,        // the same, read to its end already
    Pipe,                 // | reader; for input, a writer that stays open with data unread
    PipeWithoutReader,    // a pipe whose reader has gone
    NonBlockingPipe,      // a pipe with O_NONBLOCK set, as another program may leave it
    NonBlockingPipeWithRoomForALine,  // the same, with room for the first line only
    FullNonBlockingPipe,              // the same, with no room left
    Socket,                           // a sequenced-packet socket, which keeps write boundaries
    SocketWithoutReader,              // a stream socket whose reader has gone
    Terminal,      // a terminal in its normal mode, one for every stream that names it,
                   // with input typed ahead
    RawTerminal,   // a terminal in raw mode, with input typed ahead
    SameAsOutput,  // for standard error, 2>&1: standard output's own
};

// The program's environment.
enum class Environment : std::uint8_t {
    None,           // no variable at all
    Small,          // PATH alone
    Full,           // a login shell's, in a UTF-8 locale, with a home of its own
    German,         // a German locale, which must translate nothing
    UnknownLocale,  // a locale that is not installed, as ssh may pass on from another machine
    Odd,            // variables the program might heed, such as a narrow COLUMNS, and
                    // entries that are none
};

// A fault that strace injects into the first call of its kind that no
// earlier fault of the row took.
struct Fault {
    enum Kind : std::uint8_t {
        CloseFails,             // closing standard output fails with the errno `value`
        ShortErrorWrite,        // a write to standard error takes `value` bytes
        InterruptedErrorWrite,  // a write to standard error is interrupted
    } kind;
    long value = 0;
};

// What reaches standard output: the lines, or as much as the file-size limit
// lets through.
enum class Lines : std::uint8_t { Both, First, None, UpToLimit };

struct Row {
    const char* name;

    // How the program is started.
    Stream in = Stream::DevNull;
    Stream out = Stream::NewFile;
    Stream err = Stream::Pipe;
    Stream three = Stream::Closed;  // descriptor 3
    const char* argv0 = nullptr;    // its path, where not given
    std::vector<std::string> args = {};
    Environment environment = Environment::Small;
    bool workingDirectoryRemoved = false;
    mode_t umask = 022;
    std::vector<int> ignoredSignals = {};               // every other signal has its default action
    std::optional<std::size_t> fileSizeLimit = {};      // in bytes, as ulimit -f sets it
    bool softLimitOnly = false;                         // the limit as ulimit -S -f sets it
    std::optional<std::size_t> stackLimit = {};         // in bytes, as ulimit -s sets it
    std::optional<std::size_t> addressSpaceLimit = {};  // in bytes, as ulimit -v sets it
    bool ordinaryUser = false;       // started by an ordinary user, where the tests run as root
    bool processOne = false;         // process 1 of a new PID namespace
    std::vector<Fault> faults = {};  // in the order the program meets them
    bool noMemory = false;           // every allocation fails once standard output has failed

    // What must come of it.
    Lines lines = Lines::Both;
    int status = 0;  // the exit status, where no signal ends it
    int signal = 0;  // the signal that ends it
    int error = 0;   // the errno whose text the line on standard error gives
};

inline void PrintTo(const Row& row, std::ostream* stream) { *stream << row.name; }

// As a user starts the program, or under strace, which records it.
enum class Run : std::uint8_t { AsStarted, Recorded };

// A program that the engine starts, and the copy of it that the rows without
// memory start: one linked with the failing allocator, where none can be
// preloaded into it; "" where one is.
struct Program {
    std::string path;
    std::string withoutMemory;
};

// The program under test: the one built here, or an installed copy.
const Program& programUnderTest();

// The table's rows, in program_test.cpp.
std::vector<Row> tableRows();

// Starts the program as the row says and checks its whole conduct.
void expectConduct(const Row& row, Run run, const Program& program);

// The program's whole output, from the fixture, and its first line.
const std::string& expectedOutput();
std::string firstLine();

// The line on standard error for a write error.
std::string errorLine(int error);

// What a file or an input pipe holds before the program starts.
inline constexpr std::string_view fileData = "written before the program started\n";

#endif
