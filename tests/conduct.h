// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The rows of the process tests: how the program is started, and what must
// come of it. expectConduct runs a row and checks the program's whole
// conduct: the bytes and the writes on each output, how it ended, and what it
// left behind; recorded by strace, also that it did nothing else.
#ifndef PERSON_TESTS_CONDUCT_H
#define PERSON_TESTS_CONDUCT_H

#include <fcntl.h>
#include <sys/types.h>

#include <algorithm>
#include <array>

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
    FullSocketWithSlowReader,         // a stream socket, full, whose reader reads only once
                                      // the program waits in its write: a slow journal
    Terminal,        // a terminal in its normal mode, one for every stream that names it,
                     // with input typed ahead
    RawTerminal,     // a terminal in raw mode, with input typed ahead
    HungUpTerminal,  // a terminal whose other side closed before the start: a dropped ssh session
    NamedPipe,       // > FIFO, a named pipe with a reader
    NoWrites,        // a timerfd, which has no write at all
    FullFileSystem,  // >> FILE on a file system that is full
    NumberOnly,      // > /proc/self/oom_score_adj, the test's: text there is EINVAL
    SameAsOutput,    // for standard error, 2>&1: standard output's own
};

// What each kind of stream is. The engine asks this table, so that a new
// kind is a line here and, where it is opened in a new way, its opening.
struct StreamKind {
    Stream stream;
    const char* name;
    // How the test opens it: not at all, a device, a file in the run's
    // folder, a pipe, a named pipe, a socket pair, a terminal, a timer, a
    // file on a full file system of its own, or standard output's own.
    enum Opening : std::uint8_t {
        None,
        Device,
        File,
        Pipe,
        NamedPipe,
        Socket,
        Terminal,
        Timer,
        FullFileSystem,
        SameAsOutput
    };
    Opening opening;
    const char* device = nullptr;  // a device's path
    int fileFlags = 0;             // how a file opens for output: O_TRUNC, new; or O_APPEND
    // Which way the program's end goes, where not by the descriptor (0 for
    // reading, the others for writing).
    bool forReading = false;
    bool forWriting = false;
    // What it holds before the program starts: nothing; the test's data
    // (for a pipe, only on standard input, where it stays unread; for a
    // device, what it reads, the same after the run); a run's output; a
    // full pipe but for room for the first line; a full pipe or socket.
    enum Holds : std::uint8_t { Nothing, Data, ARunsOutput, RoomForALine, NoRoom };
    Holds holds = Nothing;
    bool atItsEnd = false;       // the offset past what a file holds
    bool nonBlocking = false;    // O_NONBLOCK is set
    bool packets = false;        // a socket that keeps each write's bounds
    bool withoutReader = false;  // the test's end is closed
    bool slowReader = false;     // the test reads what it holds once the program waits there
    bool raw = false;            // a terminal in raw mode
    bool hungUp = false;         // a terminal whose other side is closed
    bool writable = true;        // a write there can succeed
};

inline constexpr std::array<StreamKind, 25> streamKinds{{
    {.stream = Stream::Closed, .name = "Closed", .opening = StreamKind::None, .writable = false},
    {.stream = Stream::DevNull,
     .name = "DevNull",
     .opening = StreamKind::Device,
     .device = "/dev/null"},
    {.stream = Stream::DevFull,
     .name = "DevFull",
     .opening = StreamKind::Device,
     .device = "/dev/full",
     .forWriting = true,
     .writable = false},
    {.stream = Stream::NewFile,
     .name = "NewFile",
     .opening = StreamKind::File,
     .fileFlags = O_TRUNC},
    {.stream = Stream::FileAfterData,
     .name = "FileAfterData",
     .opening = StreamKind::File,
     .fileFlags = O_TRUNC,
     .holds = StreamKind::Data},
    {.stream = Stream::AppendFile,
     .name = "AppendFile",
     .opening = StreamKind::File,
     .fileFlags = O_APPEND,
     .holds = StreamKind::Data},
    {.stream = Stream::AppendFileAfterARun,
     .name = "AppendFileAfterARun",
     .opening = StreamKind::File,
     .fileFlags = O_APPEND,
     .holds = StreamKind::ARunsOutput},
    {.stream = Stream::ReadFile,
     .name = "ReadFile",
     .opening = StreamKind::File,
     .forReading = true,
     .holds = StreamKind::Data,
     .writable = false},
    {.stream = Stream::ReadFileAtEnd,
     .name = "ReadFileAtEnd",
     .opening = StreamKind::File,
     .forReading = true,
     .holds = StreamKind::Data,
     .atItsEnd = true,
     .writable = false},
    {.stream = Stream::Pipe,
     .name = "Pipe",
     .opening = StreamKind::Pipe,
     .holds = StreamKind::Data},
    {.stream = Stream::PipeWithoutReader,
     .name = "PipeWithoutReader",
     .opening = StreamKind::Pipe,
     .withoutReader = true,
     .writable = false},
    {.stream = Stream::NonBlockingPipe,
     .name = "NonBlockingPipe",
     .opening = StreamKind::Pipe,
     .nonBlocking = true},
    {.stream = Stream::NonBlockingPipeWithRoomForALine,
     .name = "NonBlockingPipeWithRoomForALine",
     .opening = StreamKind::Pipe,
     .holds = StreamKind::RoomForALine,
     .nonBlocking = true},
    {.stream = Stream::FullNonBlockingPipe,
     .name = "FullNonBlockingPipe",
     .opening = StreamKind::Pipe,
     .holds = StreamKind::NoRoom,
     .nonBlocking = true,
     .writable = false},
    {.stream = Stream::Socket, .name = "Socket", .opening = StreamKind::Socket, .packets = true},
    {.stream = Stream::SocketWithoutReader,
     .name = "SocketWithoutReader",
     .opening = StreamKind::Socket,
     .withoutReader = true,
     .writable = false},
    {.stream = Stream::FullSocketWithSlowReader,
     .name = "FullSocketWithSlowReader",
     .opening = StreamKind::Socket,
     .holds = StreamKind::NoRoom,
     .slowReader = true},
    {.stream = Stream::Terminal, .name = "Terminal", .opening = StreamKind::Terminal},
    {.stream = Stream::RawTerminal,
     .name = "RawTerminal",
     .opening = StreamKind::Terminal,
     .raw = true},
    {.stream = Stream::HungUpTerminal,
     .name = "HungUpTerminal",
     .opening = StreamKind::Terminal,
     .hungUp = true,
     .writable = false},
    {.stream = Stream::NamedPipe,
     .name = "NamedPipe",
     .opening = StreamKind::NamedPipe,
     .forWriting = true},
    {.stream = Stream::NoWrites,
     .name = "NoWrites",
     .opening = StreamKind::Timer,
     .writable = false},
    {.stream = Stream::FullFileSystem,
     .name = "FullFileSystem",
     .opening = StreamKind::FullFileSystem,
     .fileFlags = O_APPEND,
     .forWriting = true,
     .holds = StreamKind::Data,
     .writable = false},
    {.stream = Stream::NumberOnly,
     .name = "NumberOnly",
     .opening = StreamKind::Device,
     .device = "/proc/self/oom_score_adj",
     .forWriting = true,
     .holds = StreamKind::Data,
     .writable = false},
    {.stream = Stream::SameAsOutput, .name = "SameAsOutput", .opening = StreamKind::SameAsOutput},
}};

// The table's line for a kind of stream.
constexpr const StreamKind& streamKind(Stream stream) {
    return streamKinds.at(static_cast<std::size_t>(stream));
}
static_assert(std::ranges::all_of(streamKinds,
                                  [](const StreamKind& kind) {
                                      return &streamKind(kind.stream) == &kind;
                                  }),
              "the table has a line for each kind of stream, in the enum's order");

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

// A row's name, and its settings and expectations that differ from the
// defaults, on one line: what a failing row's message shows.
std::string settingsOf(const Row& row);
void PrintTo(const Row& row, std::ostream* stream);

// As a user starts the program, or traced: under strace, which records it.
enum class Run : std::uint8_t { Started, Traced };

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
