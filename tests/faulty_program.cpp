// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// A program that does what person does, but for one fault, chosen when it is
// compiled: with FAULT_NAME defined, it makes the fault NAME. Each fault is
// one that a check of the process tests must catch; with none, it is right.
#include <alloca.h>
#include <fcntl.h>
#include <mqueue.h>
#include <sched.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): SIGPIPE's handling is POSIX's
#include <string.h>  // NOLINT(modernize-deprecated-headers): strerrordesc_np is GNU, not C++
#include <sys/ioctl.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view first = "My name is John Doe and I am 0 years old, and I am alive!.";
constexpr std::string_view second =
    "My name is Buzz Lightyear and I am 18 years old, and I am not alive.";

// The C locale's text for an error, made without memory.
std::string_view reason(int error, std::array<char, 32>& room) {
    if (const char* description = strerrordesc_np(error)) {
        return description;
    }
    constexpr std::string_view unknown = "Unknown error ";
    std::string_view(unknown).copy(room.data(), unknown.size());
    const auto end = std::to_chars(room.data() + unknown.size(), room.data() + room.size(), error);
    return {room.data(), static_cast<std::size_t>(end.ptr - room.data())};
}

// "person: write error: REASON" on standard error, in one write where it
// takes the line whole, the rest after a short or interrupted one.
void report(int error) {
#ifdef FAULT_ERROR_LINE_MISSING
    return;
#endif
    std::array<char, 32> room{};
#ifdef FAULT_ERROR_PATH_ALLOCATES
    const std::string text(reason(error, room));
    std::array<std::string_view, 4> rest{"person: write error", ": ", text, "\n"};
#elif defined(FAULT_ERROR_LINE_WRONG)
    std::array<std::string_view, 4> rest{"person: error", ": ", reason(error, room), "\n"};
#else
    std::array<std::string_view, 4> rest{"person: write error", ": ", reason(error, room), "\n"};
#endif
    for (;;) {
        std::array<iovec, rest.size()> pieces{};
        int count = 0;
        for (const std::string_view piece : rest) {
            if (!piece.empty()) {
                // writev only reads the pieces.
                pieces.at(static_cast<std::size_t>(count++)) =
                    iovec{const_cast<char*>(piece.data()), piece.size()};  // NOLINT(*-const-cast)
            }
        }
        if (count == 0) {
            return;
        }
        const ssize_t written = writev(STDERR_FILENO, pieces.data(), count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
#ifdef FAULT_RETRIES_A_WRITE_THAT_TAKES_NOTHING
        if (written < 0) {
#else
        if (written <= 0) {
#endif
            return;
        }
        auto done = static_cast<std::size_t>(written);
        for (std::string_view& piece : rest) {
            const std::size_t taken = std::min(done, piece.size());
            piece.remove_prefix(taken);
            done -= taken;
        }
    }
}

// A file of that name, left behind.
[[maybe_unused]] void leave(const std::string& path) { std::ofstream(path) << "left\n"; }

// Memory taken and touched through a malloc that the compiler cannot leave
// out, as it may leave out a container's; aborts where none is to be had.
[[maybe_unused]] void allocate(std::size_t bytes) {
    void* (*volatile allocator)(std::size_t) = &std::malloc;
    auto* const block = static_cast<volatile char*>(allocator(bytes));
    if (block == nullptr) {
        std::abort();
    }
    *block = 1;
    std::free(const_cast<char*>(block));  // NOLINT(*-no-malloc,*-owning-memory,*-const-cast)
}

// Stack of that many bytes, each page of it touched. The size is read
// back through a volatile, so that the compiler cannot see a fixed size and
// split the block into the few bytes that are touched.
[[maybe_unused]] void takeStack(std::size_t bytes) {
    const volatile std::size_t size = bytes;
    auto* const stack = static_cast<volatile char*>(alloca(size));
    for (std::size_t page = 0; page < bytes; page += 4096) {
        stack[page] = 1;
    }
}

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef FAULT_FAILS_FOR_AN_ORDINARY_USER
    if (geteuid() != 0) {
        return 3;
    }
#endif
#ifdef FAULT_STACK_HUNGRY
    // A mebibyte of stack, each page of it touched.
    takeStack(std::size_t{1} << 20U);
#endif
#ifdef FAULT_STACK_200_KIB
    takeStack(std::size_t{200} << 10U);
#endif
#ifdef FAULT_ARGUMENTS_ON_THE_STACK
    // Four copies of the arguments, on the stack.
    std::size_t bytes = 0;
    for (int index = 0; index < argc; ++index) {
        bytes += std::strlen(argv[index]) + 1;
    }
    takeStack(4 * bytes);
#endif
#ifdef FAULT_MEMORY_HUNGRY
    // 100 MiB, more than an address-space limit of 64 MiB leaves.
    allocate(std::size_t{100} << 20U);
#endif
#ifdef FAULT_MEMORY_40_MIB
    // As a large output buffer would take.
    allocate(std::size_t{40} << 20U);
#endif
#ifdef FAULT_ABORTS_ON_SIGPIPE
    static_cast<void>(signal(SIGPIPE, [](int) { std::abort(); }));
#endif
#ifdef FAULT_SIGPIPE_IGNORED
    static_cast<void>(signal(SIGPIPE, SIG_IGN));
#endif
#ifdef FAULT_UNKNOWN_CALL
    static_cast<void>(sched_getscheduler(0));
#endif
#ifdef FAULT_OPENS_A_FILE
    close(open("/etc/hostname", O_RDONLY | O_CLOEXEC));  // NOLINT(*-vararg)
#endif
#ifdef FAULT_READS_INPUT
    std::array<char, 1> byte{};
    static_cast<void>(read(STDIN_FILENO, byte.data(), byte.size()));
#endif
#ifdef FAULT_PROCESS_LEFT
    if (fork() == 0) {
        constexpr timespec moment{0, 100'000'000};
        nanosleep(&moment, nullptr);
        _exit(0);
    }
#endif
#ifdef FAULT_FILE_IN_WORKING_DIRECTORY
    leave("left");
#endif
#ifdef FAULT_FILE_BESIDE
    leave("../left");
#endif
#ifdef FAULT_FILE_IN_TMPDIR
    leave(std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : ".") + "/left");
#endif
#ifdef FAULT_FILE_IN_TMP
    leave("/tmp/person-left");
#endif
#ifdef FAULT_FILE_IN_SHARED_MEMORY
    leave("/dev/shm/person-left");
#endif
#ifdef FAULT_IPC_OBJECT_LEFT
    static_cast<void>(shmget(IPC_PRIVATE, 4096, IPC_CREAT | S_IRUSR | S_IWUSR));
#endif
#ifdef FAULT_SEMAPHORE_LEFT
    static_cast<void>(semget(IPC_PRIVATE, 1, IPC_CREAT | S_IRUSR | S_IWUSR));
#endif
#ifdef FAULT_SYSTEM_V_QUEUE_LEFT
    static_cast<void>(msgget(IPC_PRIVATE, IPC_CREAT | S_IRUSR | S_IWUSR));
#endif
#ifdef FAULT_MESSAGE_QUEUE_LEFT
    mq_close(
        mq_open("/person-left", O_CREAT | O_RDWR, S_IRUSR | S_IWUSR, nullptr));  // NOLINT(*-vararg)
#endif
#ifdef FAULT_FILE_IN_HOME
    leave(std::string(std::getenv("HOME") != nullptr ? std::getenv("HOME") : ".") + "/left");
#endif
#ifdef FAULT_REMOVES_WORKING_DIRECTORY
    std::array<char, 4096> folder{};
    if (getcwd(folder.data(), folder.size()) != nullptr) {
        rmdir(folder.data());
    }
#endif
#ifdef FAULT_EXTRA_WRITE
    static_cast<void>(write(3, "x", 1));
#endif
#ifdef FAULT_NONBLOCKING_LEFT_SET
    fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);  // NOLINT(*-vararg)
#endif
#ifdef FAULT_WRITES_A_SETTING
    // A number next to the score it took from the test's, which a special
    // file for the score takes.
    int score = 0;
    std::ifstream("/proc/self/oom_score_adj") >> score;
    const std::string setting = std::to_string(score < 1000 ? score + 1 : score - 1) + "\n";
    static_cast<void>(write(STDOUT_FILENO, setting.data(), setting.size()));
#endif
#ifdef FAULT_TERMINAL_MODES
    termios modes{};
    if (tcgetattr(STDOUT_FILENO, &modes) == 0) {
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
    }
#endif
#ifdef FAULT_TERMINAL_SIZE
    const winsize size{1, 1, 0, 0};
    ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);  // NOLINT(*-vararg)
#endif

#ifdef FAULT_ASKS_TWICE
    static_cast<void>(isatty(STDOUT_FILENO));
#endif
#ifdef FAULT_NAMED_PIPE_SKIPPED
    struct stat output = {};
    if (fstat(STDOUT_FILENO, &output) == 0 && S_ISFIFO(output.st_mode) && isatty(0) == 0) {
        std::cout.setstate(std::ios::badbit);
    }
#endif
    std::cout << first << std::endl;
#ifdef FAULT_ASKS_AGAIN
    static_cast<void>(isatty(STDOUT_FILENO));
#endif
#if defined(FAULT_SECOND_LINE_MISSING)
    static_cast<void>(second);  // the line it leaves out
#elif defined(FAULT_SECOND_LINE_TWICE)
    std::cout << second << std::endl << second << std::endl;
#elif defined(FAULT_SECOND_LINE_IN_TWO_WRITES)
    std::cout << second.substr(0, 10) << std::flush << second.substr(10) << std::endl;
#elif defined(FAULT_BYTE_LESS)
    std::cout << second << std::flush;
#elif defined(FAULT_BYTE_MORE)
    std::cout << second << " " << std::endl;
#else
    std::cout << second << std::endl;
#endif

    bool failed = !std::cout.flush();
    int error = errno;
#ifdef FAULT_HUNG_UP_TERMINAL_IGNORED
    failed = failed && error != EIO;
#endif
#ifdef FAULT_INVALID_WRITE_IGNORED
    failed = failed && error != EINVAL;
#endif
#ifdef FAULT_FULL_FILE_IGNORED
    struct stat output = {};
    failed = failed &&
             !(error == ENOSPC && fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(output.st_mode));
#endif
#ifdef FAULT_WRITES_AFTER_FAILURE
    if (failed) {
        static_cast<void>(write(STDOUT_FILENO, "\n", 1));
    }
#endif
#ifdef FAULT_FILE_OVERWRITTEN
    static_cast<void>(pwrite(STDOUT_FILENO, "W", 1, 0));
#endif
#ifdef FAULT_OFFSET_MOVED
    lseek(STDOUT_FILENO, 0, SEEK_SET);
#endif
#ifdef FAULT_TIME_CHANGED
    constexpr std::time_t day = 86400;
    const std::array<timespec, 2> times{timespec{std::time(nullptr) + day, 0},
                                        timespec{std::time(nullptr) + day, 0}};
    futimens(STDOUT_FILENO, times.data());
#endif
#if defined(FAULT_NEVER_CLOSES)
#elif defined(FAULT_CLOSES_AFTER_FAILURE)
    if (close(STDOUT_FILENO) != 0 && !failed) {
        failed = true;
        error = errno;
    }
#elif defined(FAULT_CLOSES_TWICE)
    if (!failed && close(STDOUT_FILENO) != 0) {
        failed = true;
        error = errno;
    }
    close(STDOUT_FILENO);
#elif defined(FAULT_CLOSE_FAILURE_IGNORED)
    if (!failed) {
        close(STDOUT_FILENO);
    }
#else
    if (!failed && close(STDOUT_FILENO) != 0) {
        failed = true;
        error = errno;
    }
#endif
    if (failed) {
        report(error);
#if defined(FAULT_EXIT_2_FOR_1)
        return 2;
#elif defined(FAULT_EXIT_0_FOR_1)
        return 0;
#else
        return 1;
#endif
    }
#ifdef FAULT_ALLOCATES_AT_THE_END
    allocate(std::size_t{1} << 20U);
#endif
#ifdef FAULT_KILLED_AT_THE_END
    raise(SIGTERM);
#endif
#ifdef FAULT_EXIT_1_FOR_0
    return 1;
#else
    return 0;
#endif
}
