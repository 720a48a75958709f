// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The engine of the process tests: it gives the program the descriptors,
// arguments, environment and settings that a row names, and nothing else,
// starts it (under strace for a record, which also injects the row's faults),
// and compares all that it did with what the row expects.
#include "conduct.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX signal sets are not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): posix_openpt is POSIX, not C++
#include <sys/ioctl.h>
#include <sys/poll.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cases.h"
#include "needs.h"
#include "record.h"

namespace {

// Owns a descriptor and closes it at the end of its scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    [[nodiscard]] int get() const { return descriptor_; }
    void reset() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
        descriptor_ = -1;
    }

private:
    int descriptor_ = -1;
};

// open and fcntl are POSIX's, variadic for their optional argument.
// NOLINTBEGIN(cppcoreguidelines-pro-type-vararg)
int openFile(const std::string& path, int flags, mode_t mode = 0) {
    return open(path.c_str(), flags | O_CLOEXEC, mode);
}
int statusFlags(int descriptor) { return fcntl(descriptor, F_GETFL); }
int copyAbove(int descriptor, int lowest) { return fcntl(descriptor, F_DUPFD_CLOEXEC, lowest); }
void setStatusFlags(int descriptor, int flags) { fcntl(descriptor, F_SETFL, flags); }
void closeOnStart(int descriptor) { fcntl(descriptor, F_SETFD, FD_CLOEXEC); }
void shrinkPipe(int pipe, int bytes) { fcntl(pipe, F_SETPIPE_SZ, bytes); }
// ioctl and ptrace are variadic too.
int control(int descriptor, unsigned long request, void* argument) {
    return ioctl(descriptor, request, argument);
}
void traceMe() { ptrace(PTRACE_TRACEME, 0, nullptr, nullptr); }
// NOLINTEND(cppcoreguidelines-pro-type-vararg)

using Clock = std::chrono::steady_clock;

// Long enough for a program under valgrind or qemu-user; one that waits for
// input never ends.
constexpr std::chrono::seconds patience{20};

// The descriptors that the program can get: its standard input, output and
// error, descriptor 3, and a failing allocator's report, the last.
constexpr int given = 5;
constexpr int allocatorReport = given - 1;

// What a terminal has had typed ahead, which must stay unread, as what
// files and pipes hold before the program starts.
constexpr std::string_view typedAhead = "typed ahead\n";
// What the test sends on a socket after the program, as another writer.
constexpr std::string_view sentAfter = "sent after the run\n";

// What a failing allocator that was in force, and never asked for memory
// after the failure, reports.
constexpr std::string_view allocatorInForce = "loaded\ntried 0\nprobe refused\n";

// The longest part of a call's line that a message quotes.
constexpr std::size_t quoted = 300;

std::string lastError(std::string_view what) {
    return std::string(what).append(": ").append(std::strerror(errno));
}

std::string fileContents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads until the end, or until the deadline, which fails the test; each
// read's bytes are a piece, which on a sequenced-packet socket is a write.
std::vector<std::string> readAll(int descriptor, Clock::time_point deadline) {
    std::vector<std::string> pieces;
    std::array<char, 65536> buffer{};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{.fd = descriptor, .events = POLLIN, .revents = 0};
        const int count =
            poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (count == 0) {
            ADD_FAILURE() << "something still holds the program's end of a pipe, socket or "
                             "terminal";
            return pieces;
        }
        const ssize_t bytes = count < 0 ? -1 : read(descriptor, buffer.data(), buffer.size());
        if (bytes < 0 && errno == EINTR) {
            continue;
        }
        if (bytes <= 0) {
            return pieces;  // the end, or a terminal's hang-up
        }
        pieces.emplace_back(buffer.data(), static_cast<std::size_t>(bytes));
    }
}

// What is there to read, up to `most` bytes, waiting a moment at most for
// each piece.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a descriptor, then a size
std::string pending(int descriptor, std::size_t most) {
    std::string text;
    std::array<char, 4096> buffer{};
    constexpr int moment = 500;
    for (pollfd ready{.fd = descriptor, .events = POLLIN, .revents = 0};
         text.size() < most && poll(&ready, 1, moment) > 0 && (ready.revents & POLLIN) != 0;) {
        const ssize_t bytes = read(descriptor, buffer.data(), buffer.size());
        if (bytes <= 0) {
            break;
        }
        text.append(buffer.data(), static_cast<std::size_t>(bytes));
    }
    return text;
}

// What a terminal in its normal mode shows of the bytes written: each newline
// as a carriage return and a line feed.
std::string asShown(std::string_view bytes) {
    std::string shown;
    for (const char character : bytes) {
        if (character == '\n') {
            shown += '\r';
        }
        shown += character;
    }
    return shown;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        text += piece;
    }
    return text;
}

std::vector<Bytes> asBytes(const std::vector<std::string>& pieces) {
    return {pieces.begin(), pieces.end()};
}

// A scratch folder of the run's, removed with all it holds.
class Scratch {
public:
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        path_ =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/person-test.XXXXXX";
        if (mkdtemp(path_.data()) == nullptr) {
            ADD_FAILURE() << lastError("mkdtemp " + path_);
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    Scratch(Scratch&&) = delete;
    Scratch& operator=(Scratch&&) = delete;
    ~Scratch() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    [[nodiscard]] std::string operator/(std::string_view name) const {
        return path_ + "/" + std::string(name);
    }

private:
    std::string path_;
};

// The file that a shell would find on the PATH, if any.
std::optional<std::string> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = (std::filesystem::path(folder) / name).string();
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (std::string& text : strings) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

int waitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The names in a folder, sorted.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

// Runs a command of the machine's with no input, output or environment, and
// says why it failed, if it did.
std::optional<std::string> fails(std::vector<std::string> command) {
    std::vector<char*> argv = pointers(command);
    const pid_t child = fork();
    if (child == 0) {
        const int null = openFile("/dev/null", O_RDWR);
        for (const int target : {0, 1, 2}) {
            dup2(null, target);
        }
        const std::array<char*, 1> noEnvironment{nullptr};
        execve(argv.front(), argv.data(), noEnvironment.data());
        _exit(1);
    }
    const int status = waitFor(child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return std::nullopt;
    }
    std::string words;
    for (const std::string& word : command) {
        words.append(words.empty() ? "" : " ").append(word);
    }
    return words + " failed, with status " + std::to_string(status);
}

// What the needs of rows are, on this machine, for the program under test.

constexpr bool builtWithAddressSanitizer =
#ifdef __SANITIZE_ADDRESS__
    true;
#elif defined(__has_feature)
    __has_feature(address_sanitizer);
#else
    false;
#endif

// What the kernel makes of the program under test, seen where ptrace stops
// it as it starts: whether the kernel runs it itself, or an interpreter or
// emulator that its first bytes name; and whether the dynamic loader comes
// with it.
struct Executable {
    std::optional<std::string> notNative;  // why not
    bool dynamic = false;
};

const Executable& programUnderTest() {
    static const Executable executable = [] {
        Executable seen;
        std::vector<std::string> command{PERSON_PROGRAM};
        std::vector<char*> argv = pointers(command);
        const pid_t child = fork();
        if (child == 0) {
            traceMe();
            const std::array<char*, 1> noEnvironment{nullptr};
            execve(argv.front(), argv.data(), noEnvironment.data());
            _exit(1);
        }
        const int status = waitFor(child);
        if (!WIFSTOPPED(status)) {
            seen.notNative = "ptrace cannot stop it as it starts, to see what runs it";
            return seen;
        }
        std::error_code error;
        const std::filesystem::path process = "/proc/" + std::to_string(child);
        const std::filesystem::path running = std::filesystem::read_symlink(process / "exe", error);
        std::ifstream maps(process / "maps");
        for (std::string line; std::getline(maps, line);) {
            const std::size_t path = line.find('/');
            seen.dynamic =
                seen.dynamic || (path != std::string::npos && line.substr(path) != running);
        }
        kill(child, SIGKILL);
        waitFor(child);
        if (running != std::filesystem::canonical(PERSON_PROGRAM, error)) {
            seen.notNative = std::string(PERSON_PROGRAM) + " is run by " + running.string() +
                             ", a script's interpreter or an emulator";
        } else if (builtWithAddressSanitizer) {
            seen.notNative = "it carries AddressSanitizer's runtime, which makes calls of its own";
        }
        return seen;
    }();
    return executable;
}

std::optional<std::string> terminalMissing() {
    static const std::optional<std::string> why = []() -> std::optional<std::string> {
        const Descriptor controller(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (controller.get() < 0) {
            return lastError("posix_openpt");
        }
        return std::nullopt;
    }();
    return why;
}

const std::optional<std::string>& stracePath() {
    static const std::optional<std::string> path = onPath("strace");
    return path;
}

std::optional<std::string> straceMissing() {
    static const std::optional<std::string> why = []() -> std::optional<std::string> {
        if (!stracePath()) {
            return "strace is not on the PATH (Debian's strace package gives it)";
        }
        if (auto failed =
                fails({stracePath().value(), "-qq", "-o", "/dev/null", "--", "/bin/true"})) {
            return "strace cannot trace here: " + *failed;
        }
        return std::nullopt;
    }();
    return why;
}

// unshare's command that starts a program as process 1 of a new PID
// namespace; a user who is not root needs a user namespace for it, in which
// the user keeps its identity.
std::vector<std::string> asProcessOne() {
    std::vector<std::string> command{onPath("unshare").value_or("/usr/bin/unshare"), "--fork",
                                     "--pid", "--kill-child"};
    if (geteuid() != 0) {
        command.emplace_back("--map-current-user");
    }
    command.emplace_back("--");
    return command;
}

std::optional<std::string> pidNamespaceMissing() {
    static const std::optional<std::string> why = []() -> std::optional<std::string> {
        std::vector<std::string> command = asProcessOne();
        command.emplace_back("/bin/true");
        if (auto failed = fails(command)) {
            return "this user gets no PID namespace here (in a chroot or a container, an "
                   "ordinary user gets no user namespace): " +
                   *failed;
        }
        return std::nullopt;
    }();
    return why;
}

std::optional<std::string> preloadMissing() {
#ifdef FAILING_ALLOCATOR_PROGRAM
    return std::nullopt;
#else
    if (builtWithAddressSanitizer) {
        return "AddressSanitizer refuses to run behind a preloaded library";
    }
    if (programUnderTest().notNative) {
        return programUnderTest().notNative;
    }
    if (!programUnderTest().dynamic) {
        return std::string(PERSON_PROGRAM) +
               " is statically linked, so no library can be preloaded into it";
    }
    return std::nullopt;
#endif
}

bool isTerminal(Stream stream) {
    return stream == Stream::Terminal || stream == Stream::RawTerminal;
}

// Whether the run must stop for want of what it needs, each need the need of
// a setting.
bool lacksNeeds(const Row& row, Run run) {
    const std::array<Stream, 4> streams{row.in, row.out, row.err, row.three};
    const bool terminal = std::ranges::any_of(streams, isTerminal);
    const bool recorded = run == Run::Recorded;
    return (row.environment == Environment::German &&
            lacking(Need::GermanLocale, germanLocaleMissing())) ||
           (terminal && lacking(Need::Terminal, terminalMissing())) ||
           (row.processOne && lacking(Need::PidNamespace, pidNamespaceMissing())) ||
           ((row.processOne || recorded) && lacking(Need::Native, programUnderTest().notNative)) ||
           (recorded && lacking(Need::Strace, straceMissing())) ||
           (row.noMemory && lacking(Need::Preload, preloadMissing()));
}

// The settings of a row, made real.

// The environment, with HOME, where the row has one, at `home`.
std::vector<std::string> environmentOf(Environment environment, const std::string& home) {
    const std::string path = "PATH=/usr/local/bin:/usr/bin:/bin";
    std::vector<std::string> variables;
    switch (environment) {
    case Environment::None:
        return {};
    case Environment::Small:
        variables = {path};
        break;
    case Environment::Full:
        variables = {"PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games",
                     "HOME=" + home,
                     "USER=ada",
                     "LOGNAME=ada",
                     "SHELL=/bin/bash",
                     "TERM=xterm-256color",
                     "COLORTERM=truecolor",
                     "LANG=C.UTF-8",
                     "SHLVL=1",
                     "MAIL=/var/mail/ada",
                     "EDITOR=nano",
                     "PAGER=less",
                     "LESS=-R",
                     "LS_COLORS=rs=0:di=01;34:ln=01;36",
                     "XDG_SESSION_TYPE=tty",
                     "_=/usr/bin/person"};
        break;
    case Environment::German:
        variables = {path, "LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"};
        // A locale generated into a private folder is found there.
        if (const char* folder = std::getenv("LOCPATH")) {
            variables.push_back(std::string("LOCPATH=") + folder);
        }
        break;
    case Environment::UnknownLocale:
        variables = {path, "LANG=xx_YY.UTF-8", "LC_ALL=xx_YY.UTF-8"};
        break;
    case Environment::Odd:
        variables = {"PERSON=Woody", "HOME=/nonexistent", "POSIXLY_CORRECT=1",
                     "COLUMNS=20",   "LINES=2",           "=",
                     "NOEQUALS"};
        break;
    }
    // A program built with sanitizers gets their options.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            variables.push_back(std::string(name) + "=" + value);
        }
    }
    return variables;
}

// Writes all of `data`, as the test must before the program starts.
void writeAll(int descriptor, std::string_view data) {
    if (write(descriptor, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
        ADD_FAILURE() << lastError("cannot write what the program must find");
    }
}

// A terminal, and its settings before the run.
struct Pty {
    Descriptor controller;
    Descriptor device;
    termios settings{};
    winsize size{};
};

// A terminal as a terminal emulator opens it, in its normal mode, or raw.
std::unique_ptr<Pty> openTerminal(bool raw) {
    auto pty = std::make_unique<Pty>();
    pty->controller = Descriptor(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    std::array<char, 64> name{};
    if (pty->controller.get() < 0 || grantpt(pty->controller.get()) != 0 ||
        unlockpt(pty->controller.get()) != 0 ||
        ptsname_r(pty->controller.get(), name.data(), name.size()) != 0) {
        ADD_FAILURE() << lastError("cannot open a terminal");
        return pty;
    }
    pty->device = Descriptor(openFile(name.data(), O_RDWR | O_NOCTTY));
    constexpr unsigned short rows = 24;
    constexpr unsigned short columns = 80;
    pty->size = {.ws_row = rows, .ws_col = columns, .ws_xpixel = 0, .ws_ypixel = 0};
    if (pty->device.get() < 0 || control(pty->device.get(), TIOCSWINSZ, &pty->size) != 0) {
        ADD_FAILURE() << lastError(std::string("cannot open ") + name.data());
        return pty;
    }
    tcgetattr(pty->device.get(), &pty->settings);
    if (raw) {
        cfmakeraw(&pty->settings);
        tcsetattr(pty->device.get(), TCSANOW, &pty->settings);
    }
    writeAll(pty->controller.get(), typedAhead);
    // The echo comes when the line discipline gets to the input: it is taken
    // now, so that it cannot come between what the program writes.
    if (!raw) {
        pending(pty->controller.get(), asShown(typedAhead).size());
    }
    return pty;
}

// The test's side of one descriptor that the program gets.
struct Given {
    Stream stream = Stream::Closed;
    Descriptor shared;  // the open file description the program gets, kept to look at
    Descriptor other;   // the test's end of a pipe or socket
    Pty* terminal = nullptr;
    std::string path;       // a file's
    std::string data;       // what it held before the run
    off_t offset = 0;       // its offset then
    int flags = 0;          // the file status flags then
    struct stat file = {};  // what fstat said then
};

bool isFile(Stream stream) {
    return stream == Stream::NewFile || stream == Stream::FileAfterData ||
           stream == Stream::AppendFile || stream == Stream::AppendFileAfterARun ||
           stream == Stream::ReadFile || stream == Stream::ReadFileAtEnd;
}

// Standard error as the row gives it: 2>&1 gives standard output's.
Stream errorStream(const Row& row) { return row.err == Stream::SameAsOutput ? row.out : row.err; }

// Whether a write there can succeed.
bool writable(Stream stream) {
    return stream != Stream::Closed && stream != Stream::DevFull && stream != Stream::ReadFile &&
           stream != Stream::ReadFileAtEnd && stream != Stream::PipeWithoutReader &&
           stream != Stream::FullNonBlockingPipe && stream != Stream::SocketWithoutReader;
}

// A pipe's or socket's two ends, the program's first.
std::array<Descriptor, 2> connected(Stream stream, bool input) {
    std::array<int, 2> ends{-1, -1};
    const bool socket = stream == Stream::Socket || stream == Stream::SocketWithoutReader;
    const int type = stream == Stream::Socket ? SOCK_SEQPACKET : SOCK_STREAM;
    const bool made = socket ? socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends.data()) == 0
                             : pipe2(ends.data(), O_CLOEXEC) == 0;
    if (!made) {
        ADD_FAILURE() << lastError("pipe2 or socketpair");
    }
    const std::size_t programs = input && !socket ? 0 : 1;
    return {Descriptor(ends.at(programs)), Descriptor(ends.at(1 - programs))};
}

// Fills a non-blocking pipe to the brim, and says with what.
std::string fill(int pipe) {
    constexpr int smallest = 4096;
    shrinkPipe(pipe, smallest);
    std::string filler;
    const std::string chunk(smallest, 'x');
    for (ssize_t bytes = 0; (bytes = write(pipe, chunk.data(), chunk.size())) > 0;) {
        filler.append(chunk, 0, static_cast<std::size_t>(bytes));
    }
    return filler;
}

// A pipe or a socket, the program's end in `end`, filled as the row says.
void connect(Given& end, bool input) {
    auto [programs, tests] = connected(end.stream, input);
    end.shared = std::move(programs);
    if (end.stream != Stream::PipeWithoutReader && end.stream != Stream::SocketWithoutReader) {
        end.other = std::move(tests);
    }
    if (end.stream == Stream::Pipe && input) {
        end.data = fileData;
        writeAll(end.other.get(), end.data);
    }
    if (end.stream == Stream::NonBlockingPipe || end.stream == Stream::FullNonBlockingPipe ||
        end.stream == Stream::NonBlockingPipeWithRoomForALine) {
        setStatusFlags(end.shared.get(), O_NONBLOCK);
    }
    if (end.stream == Stream::FullNonBlockingPipe) {
        end.data = fill(end.shared.get());
    }
    // A pipe of one page, which a write may fill up when the page has room.
    if (end.stream == Stream::NonBlockingPipeWithRoomForALine) {
        const long page = sysconf(_SC_PAGESIZE);
        shrinkPipe(end.shared.get(), static_cast<int>(page));
        end.data = std::string(static_cast<std::size_t>(page) - firstLine().size(), 'x');
        writeAll(end.shared.get(), end.data);
    }
}

// Opens what the row gives the program as descriptor `target`, as a shell
// would.
Given give(Stream stream, int target, const Scratch& scratch,
           std::array<std::unique_ptr<Pty>, 2>& ptys) {
    Given end;
    end.stream = stream;
    end.path = scratch / ("descriptor-" + std::to_string(target));
    const bool input = target == 0 || stream == Stream::ReadFile || stream == Stream::ReadFileAtEnd;
    constexpr mode_t newFile = 0666;
    switch (stream) {
    case Stream::Closed:
        return end;
    case Stream::DevNull:
        end.shared = Descriptor(openFile("/dev/null", input ? O_RDONLY : O_WRONLY));
        break;
    case Stream::DevFull:
        end.shared = Descriptor(openFile("/dev/full", O_WRONLY));
        break;
    case Stream::NewFile:
    case Stream::FileAfterData:
        end.shared = Descriptor(openFile(end.path, O_WRONLY | O_CREAT | O_TRUNC, newFile));
        if (stream == Stream::FileAfterData) {
            end.data = fileData;
            writeAll(end.shared.get(), end.data);
        }
        break;
    case Stream::AppendFile:
    case Stream::AppendFileAfterARun:
    case Stream::ReadFile:
    case Stream::ReadFileAtEnd:
        end.data = stream == Stream::AppendFileAfterARun ? expectedOutput() : fileData;
        std::ofstream(end.path, std::ios::binary) << end.data;
        end.shared = Descriptor(openFile(end.path, input ? O_RDONLY : O_WRONLY | O_APPEND));
        if (stream == Stream::ReadFileAtEnd) {
            lseek(end.shared.get(), 0, SEEK_END);
        }
        break;
    case Stream::SameAsOutput:
        ADD_FAILURE() << "only standard error can be standard output's";
        return end;
    case Stream::Pipe:
    case Stream::PipeWithoutReader:
    case Stream::NonBlockingPipe:
    case Stream::NonBlockingPipeWithRoomForALine:
    case Stream::FullNonBlockingPipe:
    case Stream::Socket:
    case Stream::SocketWithoutReader:
        connect(end, input);
        break;
    case Stream::Terminal:
    case Stream::RawTerminal: {
        std::unique_ptr<Pty>& pty = ptys.at(stream == Stream::RawTerminal ? 1 : 0);
        if (!pty) {
            pty = openTerminal(stream == Stream::RawTerminal);
        }
        end.terminal = pty.get();
        end.shared = Descriptor(copyAbove(pty->device.get(), 0));
        break;
    }
    }
    if (end.shared.get() < 0) {
        ADD_FAILURE() << lastError("cannot give descriptor " + std::to_string(target));
    }
    end.offset = lseek(end.shared.get(), 0, SEEK_CUR);
    end.flags = statusFlags(end.shared.get());
    fstat(end.shared.get(), &end.file);
    return end;
}

// Starting the program.

// What the program is started with, prepared before the fork.
struct Start {
    std::string path;
    std::vector<std::string> argv;
    std::vector<std::string> env;
    std::array<int, given> descriptors{-1, -1, -1, -1, -1};
    int controllingTerminal = -1;  // the program's descriptor of its terminal
    std::string folder;            // its working directory
};

// In the child: the row's descriptors and settings, and nothing of the
// test's, then the program. Says on `report` why it cannot start.
[[noreturn]] void become(const Row& row, const Start& start, char* const* argv, char* const* envp,
                         int report) {
    constexpr int outOfTheWay = 10;
    report = copyAbove(report, outOfTheWay);
    std::array<int, given> moved{};
    for (std::size_t target = 0; target < moved.size(); ++target) {
        const int from = start.descriptors.at(target);
        moved.at(target) = from < 0 ? -1 : copyAbove(from, outOfTheWay);
    }
    for (int target = 0; target < given; ++target) {
        const int from = moved.at(static_cast<std::size_t>(target));
        if (from >= 0) {
            dup2(from, target);
        } else {
            close(target);
        }
    }
    // Every other descriptor closes as the program starts.
    if (close_range(given, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        constexpr int many = 1024;
        for (int descriptor = given; descriptor < many; ++descriptor) {
            closeOnStart(descriptor);
        }
    }
    for (int number = 1; number < NSIG; ++number) {
        const bool ignored =
            std::ranges::find(row.ignoredSignals, number) != row.ignoredSignals.end();
        static_cast<void>(signal(number, ignored ? SIG_IGN : SIG_DFL));
    }
    sigset_t none{};
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A session of its own, with no terminal but the row's.
    setsid();
    if (start.controllingTerminal >= 0) {
        control(start.controllingTerminal, TIOCSCTTY, nullptr);
    }
    umask(row.umask);
    // No core file, as Debian's users have none: the soft limit at 0.
    rlimit limit{};
    getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &limit);
    if (row.fileSizeLimit) {
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = *row.fileSizeLimit;
        limit.rlim_max = row.softLimitOnly ? limit.rlim_max : limit.rlim_cur;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (chdir(start.folder.c_str()) == 0 &&
        (!row.workingDirectoryRemoved || rmdir(start.folder.c_str()) == 0)) {
        execve(start.path.c_str(), argv, envp);
    }
    // Nothing is left to say it on if this fails.
    const int error = errno;
    [[maybe_unused]] const ssize_t said = write(report, &error, sizeof error);
    _exit(1);
}

// Everything that a run left to look at but its descriptors.
struct Outcome {
    int status = -1;
    std::string record;
};

// Starts the program and waits for its end, reading the record as it comes;
// kills it if it does not end in time.
Outcome launch(const Row& row, Start start, Descriptor record, Descriptor recordWriter) {
    Outcome outcome;
    std::vector<char*> argv = pointers(start.argv);
    std::vector<char*> envp = pointers(start.env);
    std::array<int, 2> report{-1, -1};
    if (pipe2(report.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << lastError("pipe2");
        return outcome;
    }
    const pid_t child = fork();
    if (child == 0) {
        become(row, start, argv.data(), envp.data(), report.at(1));
    }
    close(report.at(1));
    int error = errno;
    const bool failed = child < 0 || read(report.at(0), &error, sizeof error) > 0;
    close(report.at(0));
    if (failed) {
        ADD_FAILURE() << "cannot start " << start.path << ": " << std::strerror(error);
        if (child > 0) {
            waitFor(child);
        }
        return outcome;
    }
    const Clock::time_point deadline = Clock::now() + patience;
    bool ended = false;
    bool killed = false;
    std::array<char, 65536> buffer{};
    while (!ended || record.get() >= 0) {
        if (!killed && Clock::now() > deadline) {
            kill(-child, SIGKILL);
            killed = true;
            ADD_FAILURE() << "the program did not end within " << patience.count()
                          << " seconds: it waits for something";
        }
        if (!ended && waitpid(child, &outcome.status, WNOHANG) == child) {
            ended = true;
            recordWriter.reset();  // strace's gone, so the record ends
        }
        constexpr int tick = 2;
        pollfd ready{.fd = record.get(), .events = POLLIN, .revents = 0};
        if (poll(&ready, record.get() >= 0 ? 1 : 0, tick) <= 0) {
            continue;
        }
        const ssize_t bytes = read(record.get(), buffer.data(), buffer.size());
        if (bytes > 0) {
            outcome.record.append(buffer.data(), static_cast<std::size_t>(bytes));
        } else if (bytes == 0 || errno != EINTR) {
            record.reset();
        }
    }
    return outcome;
}

// What must come of a run.

// The writes that the row expects standard output to take, a line each.
std::vector<std::string> linesOf(const Row& row) {
    std::size_t bytes = expectedOutput().size();
    if (row.lines == Lines::First) {
        bytes = firstLine().size();
    } else if (row.lines == Lines::None) {
        bytes = 0;
    } else if (row.lines == Lines::UpToLimit) {
        bytes = std::min(row.fileSizeLimit.value_or(0), bytes);
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes;) {
        const std::size_t end = std::min(expectedOutput().find('\n', start) + 1, bytes);
        lines.push_back(expectedOutput().substr(start, end - start));
        start = end;
    }
    return lines;
}

// What the program offers standard error, a write each: the error line,
// after a short write what is left of it, and after an interrupted one the
// same again. Only the last is made: strace answers the others.
std::vector<std::string> errorOffers(const Row& row) {
    if (row.error == 0) {
        return {};
    }
    std::string rest = errorLine(row.error);
    std::vector<std::string> offers;
    for (const Fault& fault : row.faults) {
        if (fault.kind != Fault::CloseFails) {
            offers.push_back(rest);
        }
        if (fault.kind == Fault::ShortErrorWrite) {
            rest.erase(0, static_cast<std::size_t>(fault.value));
        }
    }
    offers.push_back(rest);
    return offers;
}

// The writes to standard error that the row expects to be made.
std::vector<std::string> errorWrites(const Row& row) {
    if (row.error == 0 || !writable(errorStream(row))) {
        return {};
    }
    return {errorOffers(row).back()};
}

void expectEnding(const Row& row, int status) {
    if (row.signal != 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal)
            << "not ended by signal " << row.signal << " but with status " << status;
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == row.status)
            << "not exit status " << row.status << " but status " << status;
    }
}

// The terminal's settings, each compared with what they were.
void expectSameTerminal(const Pty& pty) {
    termios now{};
    winsize size{};
    tcgetattr(pty.device.get(), &now);
    control(pty.device.get(), TIOCGWINSZ, &size);
    const termios& was = pty.settings;
    std::vector<std::string> changed;
    const auto compare = [&](const char* what, auto after, auto before) {
        if (after != before) {
            changed.emplace_back(what);
        }
    };
    compare("input modes", now.c_iflag, was.c_iflag);
    compare("output modes", now.c_oflag, was.c_oflag);
    compare("control modes", now.c_cflag, was.c_cflag);
    compare("local modes, such as echo", now.c_lflag, was.c_lflag);
    compare("line discipline", now.c_line, was.c_line);
    compare("special characters", std::ranges::equal(now.c_cc, was.c_cc), true);
    compare("input speed", cfgetispeed(&now), cfgetispeed(&was));
    compare("output speed", cfgetospeed(&now), cfgetospeed(&was));
    compare("rows", size.ws_row, pty.size.ws_row);
    compare("columns", size.ws_col, pty.size.ws_col);
    int exclusive = 0;
    control(pty.device.get(), TIOCGEXCL, &exclusive);
    compare("exclusive use", exclusive, 0);
    EXPECT_EQ(changed, std::vector<std::string>{}) << "the terminal's settings that changed";
}

// A file's bytes and offset after the program wrote `written` at it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a name, then bytes
void expectFileHolds(const Given& end, const std::string& name, const std::string& written) {
    const std::string contents = fileContents(end.path);
    EXPECT_EQ(Bytes(contents), Bytes(end.data + written)) << name << "'s file";
    const off_t expected = written.empty() ? end.offset : static_cast<off_t>(contents.size());
    EXPECT_EQ(lseek(end.shared.get(), 0, SEEK_CUR), expected) << name << "'s offset";
}

// What the program left of a descriptor's open file description: its status
// flags, its file's mode and time, which is no later than `ended`, a file's
// other bytes and offset, and an input pipe's data.
void expectLeftAsGiven(const Given& end, int target, const std::string& written,
                       std::time_t ended) {
    if (end.shared.get() < 0) {
        return;
    }
    const std::string name = "descriptor " + std::to_string(target);
    struct stat now = {};
    fstat(end.shared.get(), &now);
    const std::vector<int> before{end.flags, static_cast<int>(end.file.st_mode)};
    const std::vector<int> after{statusFlags(end.shared.get()), static_cast<int>(now.st_mode)};
    EXPECT_EQ(after, before) << name << "'s file status flags and file mode";
    const std::vector<std::time_t> times{end.file.st_mtim.tv_sec, now.st_mtim.tv_sec, ended};
    EXPECT_TRUE(std::ranges::is_sorted(times))
        << name
        << "'s file's time, then, after the run, and now: " << testing::PrintToString(times);
    if (isFile(end.stream)) {
        expectFileHolds(end, name, written);
    } else if (end.stream == Stream::Pipe && end.other.get() >= 0 && target == 0) {
        EXPECT_EQ(Bytes(pending(end.shared.get(), end.data.size())), Bytes(end.data))
            << "the input left unread";
    }
}

// No call beyond what the C library makes for every program.
void expectNothingElse(const std::vector<Call>& calls, int reportTo) {
    std::vector<Bytes> elsewhere;
    Context context{.previous = nullptr, .loading = true, .reportTo = reportTo};
    for (const Call& call : calls) {
        // The thread's start-up comes once the loader is done.
        context.loading = context.loading && call.name != "set_tid_address";
        if (const std::optional<std::string> why = somethingElse(call, context)) {
            elsewhere.emplace_back(*why + ": " + call.shown.substr(0, quoted));
        }
        context.previous = &call;
    }
    EXPECT_EQ(elsewhere, std::vector<Bytes>{})
        << "calls beyond what the C library makes for every program";
}

// What the writes to a descriptor offered, or took where `taken` is set.
std::vector<std::string> writtenTo(const std::vector<Call>& calls, int descriptor, bool taken) {
    std::vector<std::string> writes;
    for (const Call& call : writesTo(calls, descriptor)) {
        const std::string offered = bytesOf(argumentOf(call, 1));
        if (!taken) {
            writes.push_back(offered);
        } else if (const long long result = call.result.value_or(-1); result > 0) {
            writes.push_back(offered.substr(0, static_cast<std::size_t>(result)));
        }
    }
    return writes;
}

// Standard output is offered its bytes in order, and takes each line in one
// write, as far as it takes them; after a write that fails, nothing more is
// offered there. Standard error is offered what the row expects.
void expectWrites(const Row& row, const std::vector<Call>& calls) {
    std::size_t taken = 0;
    bool failed = false;
    std::vector<Bytes> astray;
    for (const Call& call : writesTo(calls, 1)) {
        const std::string offered = bytesOf(argumentOf(call, 1));
        if (failed || expectedOutput().compare(taken, offered.size(), offered) != 0) {
            astray.emplace_back(call.shown.substr(0, quoted));
        }
        const long long result = call.result.value_or(-1);
        failed = failed || result < 0;
        taken += result > 0 ? static_cast<std::size_t>(result) : 0;
    }
    EXPECT_EQ(astray, std::vector<Bytes>{})
        << "writes to standard output of other bytes than its next, or after one failed";
    EXPECT_EQ(asBytes(writtenTo(calls, 1, true)), asBytes(linesOf(row)))
        << "the writes to standard output";
    EXPECT_EQ(asBytes(writtenTo(calls, 2, false)), asBytes(errorOffers(row)))
        << "the writes offered to standard error";
}

// Whether a fault hits a call: the close of standard output, or a write to
// standard error.
bool hits(const Fault& fault, const Call& call) {
    const int descriptor = descriptorOf(argumentOf(call, 0));
    return fault.kind == Fault::CloseFails
               ? call.name == "close" && descriptor == 1
               : (call.name == "write" || call.name == "writev") && descriptor == 2;
}

// Each fault fired, on the first call of its kind after the faults before it.
void expectFaultsHit(const Row& row, const std::vector<Call>& calls) {
    std::vector<Bytes> injected;
    std::vector<Bytes> missed;
    auto next = row.faults.begin();
    for (const Call& call : calls) {
        if (call.injected) {
            injected.emplace_back(call.shown.substr(0, quoted));
        }
        const auto fault = std::find_if(next, row.faults.end(),
                                        [&](const Fault& each) { return hits(each, call); });
        if (fault == row.faults.end()) {
            continue;
        }
        if (!call.injected) {
            missed.emplace_back(call.shown.substr(0, quoted));
        }
        next = std::next(fault);
    }
    EXPECT_EQ(injected.size(), row.faults.size())
        << "the calls that strace answered: " << testing::PrintToString(injected);
    EXPECT_EQ(missed, std::vector<Bytes>{}) << "the calls that a fault missed";
}

// strace's options that inject a row's faults, aimed by the records of runs
// with the faults before each: a fault's call is the first of its kind that
// none of them took, counted as strace counts calls, among those of its
// name. strace gives one answer to the calls of a name, so faults that share
// a name are alike and take calls one after the other.
class Injections {
public:
    // Aims the fault; false if the run made no call that it hits.
    bool aim(const Fault& fault, const std::vector<Call>& calls) {
        const auto target = std::ranges::find_if(
            calls, [&](const Call& call) { return !call.injected && hits(fault, call); });
        if (target == calls.end()) {
            return false;
        }
        const auto count = std::count_if(calls.begin(), std::next(target), [&](const Call& call) {
            return call.name == target->name;
        });
        std::string answer = "error=" + std::to_string(EINTR);
        if (fault.kind == Fault::CloseFails) {
            answer = "error=" + std::to_string(fault.value);
        } else if (fault.kind == Fault::ShortErrorWrite) {
            answer = "retval=" + std::to_string(fault.value);
        }
        Aim& aim = aims_[target->name];
        if (aim.first == 0) {
            aim = {.answer = answer, .first = count, .last = count};
        } else if (aim.answer == answer && aim.last + 1 == count) {
            aim.last = count;
        } else {
            ADD_FAILURE() << "strace answers every " << target->name << " of a run alike";
        }
        return true;
    }

    [[nodiscard]] std::vector<std::string> options() const {
        std::vector<std::string> options;
        for (const auto& [name, aim] : aims_) {
            options.emplace_back("-e");
            options.push_back("inject=" + name + ":" + aim.answer + ":when=" +
                              std::to_string(aim.first) + ".." + std::to_string(aim.last));
        }
        return options;
    }

private:
    struct Aim {
        std::string answer;
        std::ptrdiff_t first = 0;
        std::ptrdiff_t last = 0;
    };
    std::map<std::string, Aim> aims_;
};

// The program that a row starts.
std::string programFor(const Row& row) {
#ifdef FAILING_ALLOCATOR_PROGRAM
    if (row.noMemory) {
        return FAILING_ALLOCATOR_PROGRAM;
    }
#endif
    static_cast<void>(row);
    return PERSON_PROGRAM;
}

// One run of a row: the descriptors it gives the program, the run, and what
// came of it compared with what the row expects.
class Session {
public:
    Session(const Row& row, Run run) : row_(row), run_(run) {
        const std::array<Stream, 4> streams{row.in, row.out, row.err, row.three};
        for (std::size_t target = 0; target < streams.size(); ++target) {
            if (streams.at(target) != Stream::SameAsOutput) {
                ends_.at(target) =
                    give(streams.at(target), static_cast<int>(target), scratch_, ptys_);
            }
        }
        // 2>&1: the same open file description as standard output's.
        if (row.err == Stream::SameAsOutput) {
            ends_.at(2).stream = Stream::SameAsOutput;
            ends_.at(2).terminal = ends_.at(1).terminal;
            ends_.at(2).shared = Descriptor(copyAbove(ends_.at(1).shared.get(), 0));
            ends_.at(2).flags = ends_.at(1).flags;
            ends_.at(2).file = ends_.at(1).file;
        }
        std::filesystem::create_directory(folder());
        std::filesystem::create_directory(home());
        if (row.noMemory) {
            auto [programs, tests] = connected(Stream::Pipe, false);
            allocatorWriter_ = std::move(programs);
            allocator_ = std::move(tests);
        }
    }

    // The program as the row starts it, with these options for strace.
    Outcome start(const std::vector<std::string>& straceOptions) {
        Start start;
        start.folder = folder();
        for (std::size_t target = 0; target < ends_.size(); ++target) {
            start.descriptors.at(target) = ends_.at(target).shared.get();
            if (ends_.at(target).terminal != nullptr && start.controllingTerminal < 0) {
                start.controllingTerminal = static_cast<int>(target);
            }
        }
        start.descriptors.at(allocatorReport) = allocatorWriter_.get();
        start.env = environmentOf(row_.environment, home());
        start.argv = row_.processOne ? asProcessOne() : std::vector<std::string>{};
        Descriptor record;
        Descriptor recordWriter;
        if (run_ == Run::AsStarted) {
            start.path = row_.processOne ? start.argv.front() : program();
            const std::vector<std::string> allocator = allocatorEnvironment();
            start.env.insert(start.env.end(), allocator.begin(), allocator.end());
        } else {
            const std::string fifo = scratch_ / "record";
            const std::vector<std::string> trace = straceCommand(fifo, straceOptions, start.env);
            start.argv.insert(start.argv.begin(), trace.begin(), trace.end());
            start.path = start.argv.front();
            // The test's own writer keeps the record from seeming to end before
            // strace opens it.
            if (mkfifo(fifo.c_str(), S_IRUSR | S_IWUSR) != 0) {
                ADD_FAILURE() << lastError("mkfifo " + fifo);
            }
            record = Descriptor(openFile(fifo, O_RDONLY | O_NONBLOCK));
            recordWriter = Descriptor(openFile(fifo, O_WRONLY));
        }
        start.argv.emplace_back(row_.argv0 != nullptr ? row_.argv0 : program());
        start.argv.insert(start.argv.end(), row_.args.begin(), row_.args.end());
        // What is beside the working directory as the program starts, which
        // removes it where the row says so.
        scratchBefore_ = entries(scratch_ / "");
        if (row_.workingDirectoryRemoved) {
            std::erase(scratchBefore_, std::filesystem::path(folder()).filename().string());
        }
        return launch(row_, std::move(start), std::move(record), std::move(recordWriter));
    }

    [[nodiscard]] std::string program() const { return programFor(row_); }

    void expectAsTheRowSays(const Outcome& outcome) {
        expectEnding(row_, outcome.status);
        const std::array<std::vector<std::string>, 4> writes = expectedWrites();
        expectNothingLeftBehind();
        // The time of the end of the run, as the file system gives times.
        const std::string marker = scratch_ / "ended";
        std::ofstream(marker).put('\n');
        struct stat ended = {};
        stat(marker.c_str(), &ended);
        for (std::size_t target = 0; target < ends_.size(); ++target) {
            expectLeftAsGiven(ends_.at(target), static_cast<int>(target), joined(writes.at(target)),
                              ended.st_mtim.tv_sec);
        }
        for (const std::unique_ptr<Pty>& pty : ptys_) {
            if (pty) {
                expectSameTerminal(*pty);
            }
        }
        expectReceived(writes);
        if (row_.noMemory) {
            allocatorWriter_.reset();
            EXPECT_EQ(Bytes(joined(readAll(allocator_.get(), Clock::now() + patience))),
                      Bytes(std::string(allocatorInForce)))
                << "the failing allocator's report";
        }
        if (run_ == Run::Recorded) {
            expectRecord(outcome);
        }
    }

    [[nodiscard]] std::string folder() const { return scratch_ / "working-directory"; }
    [[nodiscard]] std::string home() const { return scratch_ / "home"; }

private:
    // The writes that the row expects, a list for each descriptor of the
    // program's; with 2>&1, those to standard error are standard output's.
    [[nodiscard]] std::array<std::vector<std::string>, 4> expectedWrites() const {
        std::array<std::vector<std::string>, 4> writes{std::vector<std::string>{}, linesOf(row_),
                                                       errorWrites(row_),
                                                       std::vector<std::string>{}};
        if (row_.err == Stream::SameAsOutput) {
            writes.at(1).insert(writes.at(1).end(), writes.at(2).begin(), writes.at(2).end());
            writes.at(2).clear();
        }
        return writes;
    }

    // The working directory holds what the test put there, and nothing else,
    // or stays removed; nothing is new beside it, nor in the home folder.
    void expectNothingLeftBehind() const {
        std::vector<std::string> left = entries(folder());
        std::erase(left, placed_);
        EXPECT_EQ(left, std::vector<std::string>{})
            << "what the program left in its working directory";
        std::error_code error;
        EXPECT_EQ(std::filesystem::exists(folder(), error), !row_.workingDirectoryRemoved)
            << "the working directory, there or removed";
        EXPECT_EQ(entries(scratch_ / ""), scratchBefore_)
            << "what is beside the working directory, before the run and after";
        EXPECT_EQ(entries(home()), std::vector<std::string>{}) << "what is in the home folder";
    }

    // What strace recorded of the program.
    void expectRecord(const Outcome& outcome) const {
        const std::vector<Call> calls = programCalls(outcome.record, program(), folder());
        constexpr std::size_t start = 4096;
        ASSERT_FALSE(calls.empty())
            << "strace recorded no call of " << program() << ": "
            << testing::PrintToString(Bytes(outcome.record.substr(0, start)));
        expectNothingElse(calls, row_.noMemory ? allocatorReport : -1);
        expectWrites(row_, calls);
        expectFaultsHit(row_, calls);
    }

    // What a dynamically linked program needs in its environment to take the
    // failing allocator, and where the allocator reports.
    [[nodiscard]] std::vector<std::string> allocatorEnvironment() const {
        if (!row_.noMemory) {
            return {};
        }
        std::vector<std::string> variables{"FAILING_ALLOCATOR_REPORT=" +
                                           std::to_string(allocatorReport)};
#ifdef FAILING_ALLOCATOR
        // The dynamic loader splits LD_PRELOAD at spaces, so the library is
        // named there without its folder, which LD_LIBRARY_PATH gives.
        const std::filesystem::path library = FAILING_ALLOCATOR;
        variables.push_back("LD_LIBRARY_PATH=" + library.parent_path().string());
        variables.push_back("LD_PRELOAD=" + library.filename().string());
#endif
        return variables;
    }

    // strace's command, recording into `fifo`, up to the program's name. The
    // program alone gets the failing allocator's variables. strace finds a
    // bare name on the PATH of its own environment, `env`, and passes the
    // row's PATH on; it finds a relative path from the working directory.
    std::vector<std::string> straceCommand(const std::string& fifo,
                                           const std::vector<std::string>& options,
                                           std::vector<std::string>& env) {
        std::vector<std::string> command{stracePath().value_or("strace")};
        command.insert(command.end(), recordOptions.begin(), recordOptions.end());
        command.insert(command.end(), {"-o", fifo});
        command.insert(command.end(), options.begin(), options.end());
        for (const std::string& variable : allocatorEnvironment()) {
            command.insert(command.end(), {"-E", variable});
        }
        if (row_.argv0 != nullptr &&
            std::string_view(row_.argv0).find('/') != std::string_view::npos) {
            const std::filesystem::path link = std::filesystem::path(folder()) / row_.argv0;
            std::filesystem::create_directories(link.parent_path());
            std::filesystem::create_symlink(std::filesystem::absolute(program()), link);
            placed_ = std::filesystem::path(row_.argv0).begin()->string();
        } else if (row_.argv0 != nullptr) {
            const std::string bin = scratch_ / "bin";
            std::filesystem::create_directory(bin);
            std::filesystem::create_symlink(std::filesystem::absolute(program()),
                                            bin + "/" + row_.argv0);
            const auto path = std::ranges::find_if(
                env, [](const std::string& variable) { return variable.starts_with("PATH="); });
            command.insert(command.end(), {"-E", path != env.end() ? *path : "PATH"});
            if (path != env.end()) {
                env.erase(path);
            }
            env.push_back("PATH=" + bin);
        }
        command.emplace_back("--");
        return command;
    }

    // What reached the test's ends of pipes, sockets and terminals, once the
    // program's ends are closed.
    void expectReceived(const std::array<std::vector<std::string>, 4>& writes) {
        const Clock::time_point deadline = Clock::now() + patience;
        sendAfterTheRun();
        for (Given& end : ends_) {
            end.shared.reset();
        }
        for (std::size_t target = 1; target < ends_.size(); ++target) {
            if (ends_.at(target).other.get() >= 0) {
                expectEndReceived(ends_.at(target), target, writes.at(target), deadline);
            }
        }
        for (const std::unique_ptr<Pty>& pty : ptys_) {
            if (pty) {
                expectShown(*pty, pty == ptys_.at(1), writes, deadline);
            }
        }
    }

    // Another writer of a socket can still send on it, after the program.
    void sendAfterTheRun() const {
        for (std::size_t target = 1; target < ends_.size(); ++target) {
            if (ends_.at(target).stream == Stream::Socket) {
                EXPECT_EQ(send(ends_.at(target).shared.get(), sentAfter.data(), sentAfter.size(),
                               MSG_NOSIGNAL),
                          static_cast<ssize_t>(sentAfter.size()))
                    << lastError("a send on descriptor " + std::to_string(target));
            }
        }
    }

    // What the test's end of a pipe or socket received: the program's writes,
    // after what it held, and before what was sent after the run.
    static void expectEndReceived(const Given& end, std::size_t target,
                                  std::vector<std::string> expected, Clock::time_point deadline) {
        if (end.stream == Stream::Socket) {
            expected.emplace_back(sentAfter);
        }
        const std::vector<std::string> pieces = readAll(end.other.get(), deadline);
        EXPECT_EQ(Bytes(joined(pieces)), Bytes(end.data + joined(expected)))
            << "what descriptor " << target << " received";
        if (end.stream == Stream::Socket) {
            EXPECT_EQ(asBytes(pieces), asBytes(expected)) << "the writes to descriptor " << target;
        }
    }

    // What a terminal shows of the writes to the descriptors that it is; what
    // was typed ahead stays unread.
    void expectShown(Pty& pty, bool raw, const std::array<std::vector<std::string>, 4>& writes,
                     Clock::time_point deadline) const {
        std::string written;
        for (std::size_t target = 0; target < ends_.size(); ++target) {
            written += ends_.at(target).terminal == &pty ? joined(writes.at(target)) : "";
        }
        EXPECT_EQ(Bytes(pending(pty.device.get(), typedAhead.size())),
                  Bytes(std::string(typedAhead)))
            << "the input typed ahead, left unread";
        pty.device.reset();
        EXPECT_EQ(Bytes(joined(readAll(pty.controller.get(), deadline))),
                  Bytes(raw ? written : asShown(written)))
            << "what the terminal shows";
    }

    const Row& row_;
    Run run_;
    Scratch scratch_;
    std::array<std::unique_ptr<Pty>, 2> ptys_;
    std::array<Given, 4> ends_;
    Descriptor allocator_;  // the test's end of the failing allocator's report
    Descriptor allocatorWriter_;
    std::string placed_;                      // what the test put in the working directory
    std::vector<std::string> scratchBefore_;  // what was beside it as the program started
};

}  // namespace

void expectConduct(const Row& row, Run run) {
    // Mistakes in the row itself.
    ASSERT_FALSE(row.processOne && row.argv0 != nullptr)
        << row.name << ": unshare, which starts process 1, gives it its path as argv[0]";
    ASSERT_FALSE(row.processOne && !row.faults.empty())
        << row.name << ": strace counts the calls of unshare's child too, so it cannot aim a fault";
    ASSERT_FALSE(run == Run::AsStarted && !row.faults.empty())
        << row.name << ": strace injects the faults, so the row runs only recorded";
    ASSERT_FALSE(row.workingDirectoryRemoved && row.argv0 != nullptr &&
                 std::string_view(row.argv0).find('/') != std::string_view::npos)
        << row.name << ": a relative path in argv[0] needs the working directory";
    if (lacksNeeds(row, run)) {
        return;
    }
    // Each fault aimed by a run with those before it.
    Injections injections;
    for (std::size_t count = 0; count < row.faults.size(); ++count) {
        Row before = row;
        before.faults.resize(count);
        Session dryRun(before, run);
        const Outcome outcome = dryRun.start(injections.options());
        if (!injections.aim(row.faults.at(count),
                            programCalls(outcome.record, dryRun.program(), dryRun.folder()))) {
            ADD_FAILURE() << "with the faults before it, the program makes no call for fault "
                          << count + 1 << " to hit";
            return;
        }
    }
    Session session(row, run);
    session.expectAsTheRowSays(session.start(injections.options()));
}

const std::string& expectedOutput() {
    static const std::string output = fileContents(EXPECTED_OUTPUT_FILE);
    return output;
}

std::string firstLine() { return expectedOutput().substr(0, expectedOutput().find('\n') + 1); }

std::string errorLine(int error) {
    return std::string("person: write error: ") + std::strerror(error) + "\n";
}
