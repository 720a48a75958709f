// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The world that a row gives the program: the descriptors it gets, each
// opened as a shell would open it, its terminals, its environment and its
// folders, all made before it starts and looked at after it ends.
#ifndef PERSON_TESTS_WORLD_H
#define PERSON_TESTS_WORLD_H

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conduct.h"
#include "namespaces.h"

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

// open, fcntl and ioctl, which are variadic; openFile opens close-on-exec.
int openFile(const std::string& path, int flags, mode_t mode = 0);
int statusFlags(int descriptor);
int copyAbove(int descriptor, int lowest);
void setStatusFlags(int descriptor, int flags);
void closeOnStart(int descriptor);
void shrinkPipe(int pipe, int bytes);
int control(int descriptor, unsigned long request, void* argument);

using Clock = std::chrono::steady_clock;

// Long enough for a program under valgrind or qemu-user; one that waits for
// input never ends.
inline constexpr std::chrono::seconds patience{20};

// The user and group that root starts the program as, for an ordinary user.
inline constexpr uid_t nobody = 65534;

// The descriptors that the program can get: its standard input, output and
// error, descriptor 3, and a failing allocator's report, the last.
inline constexpr int programDescriptors = 5;
inline constexpr int allocatorReport = programDescriptors - 1;

// What a terminal has had typed ahead, which must stay unread, as what
// files and pipes hold before the program starts.
inline constexpr std::string_view typedAhead = "typed ahead\n";
// What the test sends on a socket after the program, as another writer.
inline constexpr std::string_view sentAfter = "sent after the run\n";

// What a failing allocator that was in force, and never asked for memory
// after the failure, reports.
inline constexpr std::string_view allocatorInForce = "loaded\ntried 0\nprobe refused\n";

// The longest part of a call's line that a message quotes.
inline constexpr std::size_t quoted = 300;

// What the last call's errno says, after `what`.
std::string lastError(std::string_view what);
// What a file holds, or as much as could be read: a process's files in
// /proc fail to read with ESRCH once it has ended, which a file stream of
// libstdc++'s would throw for.
std::string fileContents(const std::string& path);
// Reads until the end, or until the deadline, which fails the test; each
// read's bytes are a piece, which on a sequenced-packet socket is a write.
std::vector<std::string> readAll(int descriptor, Clock::time_point deadline);
// What is there to read, up to `most` bytes, waiting a moment at most for
// each piece.
std::string pending(int descriptor, std::size_t most);
// The names in a folder, sorted.
std::vector<std::string> entries(const std::string& folder);
// What a terminal in its normal mode shows of the bytes written: each newline
// as a carriage return and a line feed.
std::string asShown(std::string_view bytes);

// Whether PERSON_TEST_KEEP asks to keep each run's folder and strace's
// record, to look at after a failure.
bool keepingEvidence();

// A scratch folder of the run's, removed with all it holds unless
// PERSON_TEST_KEEP asks to keep it, which it then says on standard error.
class Scratch {
public:
    Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    Scratch(Scratch&&) = delete;
    Scratch& operator=(Scratch&&) = delete;
    ~Scratch();
    [[nodiscard]] std::string operator/(std::string_view name) const {
        return path_ + "/" + std::string(name);
    }

private:
    std::string path_;
};

// A terminal, and its settings before the run.
struct Pty {
    Descriptor controller;
    Descriptor device;
    termios settings{};
    winsize size{};
    bool hungUp = false;  // the controller is closed, so the terminal is hung up
};

// The terminals that a row's streams may name: the normal one, the raw one
// and the hung-up one, each opened for the streams that name it.
using Terminals = std::array<std::unique_ptr<Pty>, 3>;

// One of the descriptors that the program gets, and the test's side of it.
struct Channel {
    Stream stream = Stream::Closed;
    bool input = false;      // the program's end is for reading
    Descriptor programsEnd;  // the open file description the program gets, kept to look at
    Descriptor testsEnd;     // the test's end of a pipe or socket
    Pty* terminal = nullptr;
    std::string path;       // a file's
    std::string data;       // what it held before the run
    off_t offset = 0;       // its offset then
    int flags = 0;          // the file status flags then, which the judges compare
    struct stat file = {};  // what fstat said then
    bool readOut = false;   // a slow reader has read what it held, once the program waited
};

// Standard error as the row gives it: 2>&1 gives standard output's.
Stream errorStream(const Row& row);

// A pipe's or socket's two ends, the program's first.
std::array<Descriptor, 2> pipeOrSocketPair(Stream stream, bool input);

// A slow reader's reading, once the program waits in its write: exactly
// what the channel held, so that what the program writes stays for the
// judges.
void readOut(Channel& end);

// The environment, with HOME and TMPDIR, where the row has them, at `home`
// and `temporary`.
std::vector<std::string> environmentOf(Environment environment, const std::string& home,
                                       const std::string& temporary);

// All that a row gives the program but its start: its descriptors, each
// the test's side of it, and its folders in a scratch folder of the run's.
struct World {
    explicit World(const Row& row);

    [[nodiscard]] std::string folder() const { return scratch / "working-directory"; }
    [[nodiscard]] std::string home() const { return scratch / "home"; }
    [[nodiscard]] std::string temporary() const { return scratch / "temporary"; }
    // Gives nobody a file of the run's, where the program runs as nobody.
    void handOver(const std::string& path) const;

    bool byNobody;  // root starts the program as nobody
    Scratch scratch;
    Terminals ptys;
    std::array<Channel, 4> channels;  // standard input, output, error, descriptor 3
    Descriptor allocator;             // the test's end of the failing allocator's report
    Descriptor allocatorWriter;
    std::string placed;                      // what the test put in the working directory
    std::vector<std::string> scratchBefore;  // what was beside it as the program started
    std::optional<Isolation> isolation;      // its /tmp and /dev/shm, where it has its own
};

#endif
