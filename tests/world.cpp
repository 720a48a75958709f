// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

#include "world.h"
#include "conduct.h"
#include "namespaces.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): posix_openpt is POSIX, not C++
#include <sys/ioctl.h>
#include <sys/poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/types.h>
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
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// open and fcntl are POSIX's, variadic for their optional argument.
// NOLINTBEGIN(cppcoreguidelines-pro-type-vararg)
int openFile(const std::string& path, int flags, mode_t mode) {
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
// NOLINTEND(cppcoreguidelines-pro-type-vararg)

std::string lastError(std::string_view what) {
    return std::string(what).append(": ").append(std::strerror(errno));
}

std::string fileContents(const std::string& path) {
    const Descriptor file(openFile(path, O_RDONLY));
    std::string text;
    std::array<char, 4096> buffer{};
    for (ssize_t bytes = 0;
         file.get() >= 0 && (bytes = read(file.get(), buffer.data(), buffer.size())) > 0;) {
        text.append(buffer.data(), static_cast<std::size_t>(bytes));
    }
    return text;
}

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

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): two folders, named as they are
std::vector<std::string> environmentOf(Environment environment, const std::string& home,
                                       const std::string& temporary) {
    const std::string path = "PATH=/usr/local/bin:/usr/bin:/bin";
    std::vector<std::string> variables;
    switch (environment) {
    case Environment::None:
        return {};
    case Environment::Small:
        variables = {path};
        break;
    case Environment::Full:
        variables = {
            "PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games", "HOME=" + home,
            // A user's own, as pam_tmpdir gives it.
            "TMPDIR=" + temporary, "USER=ada", "LOGNAME=ada", "SHELL=/bin/bash",
            "TERM=xterm-256color", "COLORTERM=truecolor", "LANG=C.UTF-8", "SHLVL=1",
            "MAIL=/var/mail/ada", "EDITOR=nano", "PAGER=less", "LESS=-R",
            "LS_COLORS=rs=0:di=01;34:ln=01;36", "XDG_SESSION_TYPE=tty", "_=/usr/bin/person"};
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

Scratch::Scratch() {
    const char* base = std::getenv("TMPDIR");
    path_ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/person-test.XXXXXX";
    if (mkdtemp(path_.data()) == nullptr) {
        ADD_FAILURE() << lastError("mkdtemp " + path_);
    }
}

Scratch::~Scratch() {
    if (keepingEvidence()) {
        std::cerr << "PERSON_TEST_KEEP: a run's folder is kept in " << path_ << "\n";
        return;
    }
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

bool keepingEvidence() {
    const char* keep = std::getenv("PERSON_TEST_KEEP");
    return keep != nullptr && *keep != '\0' && std::string_view(keep) != "0";
}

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

namespace {

// Writes all of `data`, as the test must before the program starts.
void writeAll(int descriptor, std::string_view data) {
    if (write(descriptor, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
        ADD_FAILURE() << lastError("cannot write what the program must find");
    }
}

// A terminal as a terminal emulator opens it, in its normal mode, or raw.
std::unique_ptr<Pty> openTerminal(const StreamKind& kind) {
    const bool raw = kind.raw;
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
    if (kind.hungUp) {
        pty->hungUp = true;
        pty->controller.reset();
        return pty;
    }
    writeAll(pty->controller.get(), typedAhead);
    // The echo comes when the line discipline gets to the input: it is taken
    // now, so that it cannot come between what the program writes.
    if (!raw) {
        pending(pty->controller.get(), asShown(typedAhead).size());
    }
    return pty;
}

}  // namespace

void readOut(Channel& end) {
    std::string read;
    std::array<char, 4096> buffer{};
    constexpr int moment = 500;
    for (pollfd ready{.fd = end.testsEnd.get(), .events = POLLIN, .revents = 0};
         read.size() < end.data.size() && poll(&ready, 1, moment) > 0;) {
        // No more than it held: the program's bytes come after.
        const ssize_t bytes = recv(end.testsEnd.get(), buffer.data(),
                                   std::min(buffer.size(), end.data.size() - read.size()), 0);
        if (bytes <= 0) {
            break;
        }
        read.append(buffer.data(), static_cast<std::size_t>(bytes));
    }
    if (read.size() != end.data.size()) {
        ADD_FAILURE() << "the slow reader read " << read.size() << " bytes of the "
                      << end.data.size() << " that its socket held";
    }
    end.data.clear();
    end.readOut = true;
}

Stream errorStream(const Row& row) { return row.err == Stream::SameAsOutput ? row.out : row.err; }

std::array<Descriptor, 2> pipeOrSocketPair(Stream stream, bool input) {
    std::array<int, 2> ends{-1, -1};
    const StreamKind& kind = streamKind(stream);
    const bool socket = kind.opening == StreamKind::Socket;
    const int type = kind.packets ? SOCK_SEQPACKET : SOCK_STREAM;
    const bool made = socket ? socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends.data()) == 0
                             : pipe2(ends.data(), O_CLOEXEC) == 0;
    if (!made) {
        ADD_FAILURE() << lastError("pipe2 or socketpair");
    }
    const std::size_t programs = input && !socket ? 0 : 1;
    return {Descriptor(ends.at(programs)), Descriptor(ends.at(1 - programs))};
}

namespace {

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

// Fills a stream socket to the brim, its file status flags left as they
// are, and says with what.
std::string fillSocket(int socket) {
    const int smallest = 1;  // the kernel's least, then
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &smallest, sizeof smallest);
    std::string filler;
    const std::string chunk(4096, 'x');
    for (ssize_t bytes = 0;
         (bytes = send(socket, chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL)) > 0;) {
        filler.append(chunk, 0, static_cast<std::size_t>(bytes));
    }
    return filler;
}

// A pipe or a socket, the program's end in `end`, filled as its kind says.
void openPipeOrSocket(Channel& end) {
    const StreamKind& kind = streamKind(end.stream);
    auto [programs, tests] = pipeOrSocketPair(end.stream, end.input);
    end.programsEnd = std::move(programs);
    if (!kind.withoutReader) {
        end.testsEnd = std::move(tests);
    }
    if (kind.holds == StreamKind::Data && end.input) {
        end.data = fileData;
        writeAll(end.testsEnd.get(), end.data);
    }
    if (kind.nonBlocking) {
        setStatusFlags(end.programsEnd.get(), O_NONBLOCK);
    }
    if (kind.holds == StreamKind::NoRoom) {
        end.data = kind.opening == StreamKind::Socket ? fillSocket(end.programsEnd.get())
                                                      : fill(end.programsEnd.get());
    }
    // A pipe of one page, which a write may fill up when the page has room.
    if (kind.holds == StreamKind::RoomForALine) {
        const long page = sysconf(_SC_PAGESIZE);
        shrinkPipe(end.programsEnd.get(), static_cast<int>(page));
        end.data = std::string(static_cast<std::size_t>(page) - firstLine().size(), 'x');
        writeAll(end.programsEnd.get(), end.data);
    }
}

// A file in the run's folder, with what its kind holds, the program's end
// in `end`.
void openFileFor(Channel& end) {
    const StreamKind& kind = streamKind(end.stream);
    if (kind.holds == StreamKind::Data) {
        end.data = fileData;
    } else if (kind.holds == StreamKind::ARunsOutput) {
        end.data = expectedOutput();
    }
    constexpr mode_t newFile = 0666;
    // A new file takes its data through the program's descriptor, whose
    // offset goes past it; another holds it before it is opened.
    if ((kind.fileFlags & O_TRUNC) != 0) {
        end.programsEnd =
            Descriptor(openFile(end.path, O_WRONLY | O_CREAT | kind.fileFlags, newFile));
        writeAll(end.programsEnd.get(), end.data);
        return;
    }
    std::ofstream(end.path, std::ios::binary) << end.data;
    end.programsEnd =
        Descriptor(openFile(end.path, end.input ? O_RDONLY : O_WRONLY | kind.fileFlags));
    if (kind.atItsEnd) {
        lseek(end.programsEnd.get(), 0, SEEK_END);
    }
}

// Opens what the row gives the program as descriptor `target`, as a shell
// would.
Channel openChannel(Stream stream, int target, const Scratch& scratch, Terminals& ptys) {
    const StreamKind& kind = streamKind(stream);
    Channel end;
    end.stream = stream;
    end.path = scratch / ("descriptor-" + std::to_string(target));
    end.input = kind.forReading || (target == 0 && !kind.forWriting);
    switch (kind.opening) {
    case StreamKind::None:
        return end;
    case StreamKind::Device:
        end.programsEnd = Descriptor(openFile(kind.device, end.input ? O_RDONLY : O_WRONLY));
        if (kind.holds == StreamKind::Data) {
            end.data = fileContents(kind.device);
        }
        break;
    case StreamKind::File:
        openFileFor(end);
        break;
    case StreamKind::SameAsOutput:
        ADD_FAILURE() << "only standard error can be standard output's";
        return end;
    case StreamKind::Pipe:
    case StreamKind::Socket:
        openPipeOrSocket(end);
        break;
    case StreamKind::NamedPipe:
        // The reader first, so that the writer's open does not wait.
        if (mkfifo(end.path.c_str(), S_IRUSR | S_IWUSR) != 0) {
            ADD_FAILURE() << lastError("mkfifo " + end.path);
        }
        end.testsEnd = Descriptor(openFile(end.path, O_RDONLY | O_NONBLOCK));
        end.programsEnd = Descriptor(openFile(end.path, O_WRONLY));
        break;
    case StreamKind::Timer:
        end.programsEnd = Descriptor(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC));
        break;
    case StreamKind::FullFileSystem:
        // Its file system is reached through the descriptor alone.
        end.programsEnd = Descriptor(openOnFullFileSystem(end.path));
        end.path = "/proc/self/fd/" + std::to_string(end.programsEnd.get());
        end.data = fileContents(end.path);
        break;
    case StreamKind::Terminal: {
        // The normal terminal, the raw one, the hung-up one.
        const std::size_t which = kind.hungUp ? 2 : static_cast<std::size_t>(kind.raw);
        std::unique_ptr<Pty>& pty = ptys.at(which);
        if (!pty) {
            pty = openTerminal(kind);
        }
        end.terminal = pty.get();
        end.programsEnd = Descriptor(copyAbove(pty->device.get(), 0));
        break;
    }
    }
    if (end.programsEnd.get() < 0) {
        ADD_FAILURE() << lastError("cannot give descriptor " + std::to_string(target));
    }
    end.offset = lseek(end.programsEnd.get(), 0, SEEK_CUR);
    end.flags = statusFlags(end.programsEnd.get());
    fstat(end.programsEnd.get(), &end.file);
    return end;
}

}  // namespace

World::World(const Row& row) : byNobody(row.ordinaryUser && geteuid() == 0) {
    const std::array<Stream, 4> streams{row.in, row.out, row.err, row.three};
    for (std::size_t target = 0; target < streams.size(); ++target) {
        if (streams.at(target) != Stream::SameAsOutput) {
            channels.at(target) =
                openChannel(streams.at(target), static_cast<int>(target), scratch, ptys);
        }
    }
    // 2>&1: the same open file description as standard output's.
    if (row.err == Stream::SameAsOutput) {
        channels.at(2).stream = Stream::SameAsOutput;
        channels.at(2).terminal = channels.at(1).terminal;
        channels.at(2).programsEnd = Descriptor(copyAbove(channels.at(1).programsEnd.get(), 0));
        channels.at(2).flags = channels.at(1).flags;
        channels.at(2).file = channels.at(1).file;
    }
    for (const std::string& own : {folder(), home(), temporary()}) {
        std::filesystem::create_directory(own);
        handOver(own);
    }
    if (byNobody) {
        // nobody passes through the scratch folder to the folders it owns.
        chmod((scratch / "").c_str(), S_IRWXU | S_IXGRP | S_IXOTH);
    }
    if (row.noMemory) {
        auto [programs, tests] = pipeOrSocketPair(Stream::Pipe, false);
        allocatorWriter = std::move(programs);
        allocator = std::move(tests);
    }
}

void World::handOver(const std::string& path) const {
    if (byNobody && chown(path.c_str(), nobody, nobody) != 0) {
        ADD_FAILURE() << lastError("chown " + path);
    }
}
