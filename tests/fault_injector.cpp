// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Starts a program with a fault injected, for the process tests:
//
//   fault_injector [--file-size-limit=BYTES] [--ignore-signal=NUMBER]
//                  [--close-stdout-error=ERRNO] [--short-error-write=BYTES]
//                  [--interrupt-error-write] [--report-opens]
//                  [--preload=LIBRARY] [--as-process-one] -- PROGRAM [ARGUMENT...]
//
// A resource limit and a signal disposition survive exec, so they reach a
// static program as well as a dynamic one. A failing close of standard
// output, and an answer to the first write to standard error made without
// making it (a short count, or EINTR), come from a seccomp filter whose calls
// this process answers: PROGRAM then runs in a child under the filter, and
// its exit status or signal is passed on; --report-opens has each file that
// the program opens reported, by the same means. --preload gives LIBRARY to
// PROGRAM alone, to be preloaded. --as-process-one starts PROGRAM as process
// 1 of a new PID namespace, as in a container, which the kernel sends no
// signal that it does not handle.
//
// Descriptor 3, which PROGRAM never gets, is this process's report to its
// caller: "unsupported: WHY" where a fault cannot be made here, and
// "fired: FAULT" once a filtered fault has been made or PROGRAM started as
// process 1, and "opened: PATH" for each file opened. Exits 125 when it
// cannot set a fault up, 127 when it cannot start PROGRAM.
#include <fcntl.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX signals, not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): setenv is POSIX, not C++
#include <sys/poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/types.h>  // NOLINT(misc-include-cleaner): ssize_t, for clang-tidy 19
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int setupFailed = 125;
constexpr int startFailed = 127;
constexpr int reportDescriptor = 3;

// A line of the report to the caller.
void report(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = write(reportDescriptor, text.data(), text.size());
}

[[noreturn]] void fail(const std::string& what, int status = setupFailed) {
    std::cerr << "fault_injector: " + what + ": " + std::strerror(errno) + "\n";
    std::exit(status);
}

// A fault that this kernel or emulator cannot make: the caller skips the case.
[[noreturn]] void unsupported(const std::string& why) {
    report("unsupported: " + why);
    std::exit(setupFailed);
}

[[noreturn]] void usage(std::string_view problem) {
    std::cerr << "fault_injector: " + std::string(problem) +
                     "\nusage: fault_injector [--file-size-limit=BYTES] [--ignore-signal=NUMBER]"
                     " [--close-stdout-error=ERRNO] [--short-error-write=BYTES]"
                     " [--interrupt-error-write] [--report-opens] [--preload=LIBRARY]"
                     " [--as-process-one]"
                     " -- PROGRAM [ARGUMENT...]\n";
    std::exit(setupFailed);
}

// The number after the '=' of an option written --NAME=NUMBER.
unsigned long numericValue(std::string_view argument) {
    const std::string_view::size_type equals = argument.find('=');
    const std::string_view digits =
        equals == std::string_view::npos ? std::string_view() : argument.substr(equals + 1);
    constexpr unsigned long base = 10;
    constexpr unsigned long largest = (std::numeric_limits<unsigned long>::max() / base) - 1;
    unsigned long value = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9' || value > largest) {
            usage("not a number in " + std::string(argument));
        }
        value = (value * base) + static_cast<unsigned long>(digit - '0');
    }
    if (digits.empty()) {
        usage("not a number in " + std::string(argument));
    }
    return value;
}

// Passing the limit raises SIGXFSZ, whose default action dumps core: no
// test wants a core file, so none is written.
void limitFileSize(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || setrlimit(RLIMIT_CORE, &noCore) != 0) {
        fail("setrlimit");
    }
}

// The dynamic loader splits LD_PRELOAD at spaces, so the library is named
// there without its folder, which LD_LIBRARY_PATH gives.
void preload(const std::string& library) {
    const std::string::size_type slash = library.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : library.substr(0, slash);
    const std::string name = library.substr(slash + 1);
    if (setenv("LD_LIBRARY_PATH", folder.c_str(), 1) != 0 ||
        setenv("LD_PRELOAD", name.c_str(), 1) != 0) {
        fail("setenv");
    }
}

// The filtered faults: what close(1) fails with (0 for none), and how the
// first write or writev to standard error is answered, with a count of bytes
// or an error.
struct Filtered {
    std::uint32_t closeError = 0;
    bool answerErrorWrite = false;
    std::int64_t count = 0;
    int error = 0;
    bool reportOpens = false;
};

// The system calls that open a file, and which argument names it.
constexpr std::array<std::array<int, 2>, 4> openCalls{
    {{SCMP_SYS(open), 0}, {SCMP_SYS(creat), 0}, {SCMP_SYS(openat), 1}, {SCMP_SYS(openat2), 1}}};

// A rule's condition that the call's first argument, a descriptor, is this
// one: its low 32 bits, whatever the rest of the register holds.
scmp_arg_cmp onDescriptor(int descriptor) {
    constexpr scmp_datum_t lowWord = 0xffffffffU;
    return {0, SCMP_CMP_MASKED_EQ, lowWord, static_cast<scmp_datum_t>(descriptor)};
}

// Puts this process under a filter that hands the filtered calls to the
// returned descriptor's reader to answer.
int listenToFilteredCalls(const Filtered& faults) {
    void* const filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr) {
        fail("seccomp_init");
    }
    int error = 0;
    const scmp_arg_cmp standardOutput = onDescriptor(STDOUT_FILENO);
    const scmp_arg_cmp standardError = onDescriptor(STDERR_FILENO);
    if (faults.closeError != 0) {
        error =
            seccomp_rule_add_array(filter, SCMP_ACT_NOTIFY, SCMP_SYS(close), 1, &standardOutput);
    }
    for (const int call : {SCMP_SYS(write), SCMP_SYS(writev)}) {
        if (error == 0 && faults.answerErrorWrite) {
            error = seccomp_rule_add_array(filter, SCMP_ACT_NOTIFY, call, 1, &standardError);
        }
    }
    for (const std::array<int, 2>& call : openCalls) {
        if (error == 0 && faults.reportOpens) {
            error = seccomp_rule_add_array(filter, SCMP_ACT_NOTIFY, call.at(0), 0, nullptr);
        }
    }
    // Loading sets no_new_privs, without which a filter needs privilege.
    if (error == 0) {
        error = seccomp_load(filter);
    }
    if (error != 0) {
        errno = -error;
        fail("seccomp filter");
    }
    const int listener = seccomp_notify_fd(filter);
    if (listener < 0) {
        errno = -listener;
        fail("seccomp_notify_fd");
    }
    seccomp_release(filter);
    return listener;
}

// A one-byte message over a Unix socket with room for one descriptor, or -1
// once the sender is gone. The control message macros are the socket
// interface's own.
// NOLINTBEGIN(cppcoreguidelines-pro-*,cppcoreguidelines-avoid-c-arrays,*-reinterpret-cast)
class DescriptorMessage {
public:
    DescriptorMessage() {
        message_.msg_iov = &data_;
        message_.msg_iovlen = 1;
        message_.msg_control = control_.data();
        message_.msg_controllen = control_.size();
    }
    // The message points into itself.
    DescriptorMessage(const DescriptorMessage&) = delete;
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;
    DescriptorMessage(DescriptorMessage&&) = delete;
    DescriptorMessage& operator=(DescriptorMessage&&) = delete;
    ~DescriptorMessage() = default;

    msghdr* get() { return &message_; }

private:
    char byte_ = 0;
    iovec data_{&byte_, 1};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control_{};
    msghdr message_{};
};

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a socket, then what it passes
void sendDescriptor(int socket, int descriptor) {
    DescriptorMessage sent;
    cmsghdr* header = CMSG_FIRSTHDR(sent.get());
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    if (sendmsg(socket, sent.get(), MSG_NOSIGNAL) != 1) {
        fail("sendmsg");
    }
}

int receiveDescriptor(int socket) {
    DescriptorMessage received;
    ssize_t count = 0;
    while ((count = recvmsg(socket, received.get(), MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    const cmsghdr* header = count > 0 ? CMSG_FIRSTHDR(received.get()) : nullptr;
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS) {
        return -1;
    }
    int descriptor = -1;
    std::memcpy(&descriptor, CMSG_DATA(header), sizeof(int));
    return descriptor;
}
// NOLINTEND(cppcoreguidelines-pro-*,cppcoreguidelines-avoid-c-arrays,*-reinterpret-cast)

// Ends as the child ended: with its exit status, or by its signal, with no
// core file.
[[noreturn]] void endAs(int status) {
    if (WIFSIGNALED(status)) {
        const int number = WTERMSIG(status);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        static_cast<void>(signal(number, SIG_DFL));
        sigset_t only{};
        sigemptyset(&only);
        sigaddset(&only, number);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        static_cast<void>(raise(number));
        constexpr int signalled = 128;
        std::exit(signalled + number);
    }
    std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : setupFailed);
}

// The path that a call of the open family names, read from the caller's
// memory while the call waits; empty if it cannot be read.
std::string openedPath(int listener, const seccomp_notif& request) {
    std::size_t argument = 0;
    for (const std::array<int, 2>& call : openCalls) {
        if (static_cast<int>(request.data.nr) == call.at(0)) {
            argument = static_cast<std::size_t>(call.at(1));
        }
    }
    const std::string memory = "/proc/" + std::to_string(request.pid) + "/mem";
    // open is POSIX's, variadic for its optional mode.
    const int file = open(memory.c_str(), O_RDONLY | O_CLOEXEC);  // NOLINT(*-vararg)
    std::string path;
    std::array<char, 256> chunk{};
    auto address = static_cast<off_t>(argument == 0 ? request.data.args[0] : request.data.args[1]);
    constexpr std::size_t longest = 4096;
    while (file >= 0 && path.size() < longest) {
        const ssize_t count = pread(file, chunk.data(), chunk.size(), address);
        if (count <= 0) {
            break;
        }
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(count));
        const std::string_view::size_type nul = piece.find('\0');
        path.append(piece.substr(0, nul));
        if (nul != std::string_view::npos) {
            break;
        }
        address += count;
    }
    if (file >= 0) {
        close(file);
    }
    // The memory read was the caller's only if its call still waits.
    return seccomp_notify_id_valid(listener, request.id) == 0 ? path : std::string();
}

bool opensAFile(const seccomp_notif& request) {
    return std::any_of(openCalls.begin(), openCalls.end(), [&](const std::array<int, 2>& call) {
        return static_cast<int>(request.data.nr) == call.at(0);
    });
}

// What has been answered so far: the first write to standard error, and the
// open that the child makes of its own before it starts the program.
struct Answered {
    bool errorWrite = false;
    bool ownOpen = false;
};

// Answers one notification: close(1) fails, the first write to standard error
// is answered as asked, and later ones are made; each file opened is reported,
// but for the child's own first open, which shows that opens are watched.
// Says which fault it made.
void answer(int listener, seccomp_notif& request, seccomp_notif_resp& response,
            const Filtered& faults, Answered& answered) {
    response = {};
    response.id = request.id;
    std::string fired;
    if (opensAFile(request)) {
        if (answered.ownOpen) {
            report("opened: " + openedPath(listener, request));
        } else {
            fired = "report-opens";
        }
        response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    } else if (request.data.nr == SCMP_SYS(close)) {
        response.error = -static_cast<std::int32_t>(faults.closeError);
        fired = "close-stdout-error";
    } else if (!answered.errorWrite) {
        response.val = faults.count;
        response.error = -faults.error;
        fired = faults.error != 0 ? "interrupt-error-write" : "short-error-write";
    } else {
        response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    }
    const int error = seccomp_notify_respond(listener, &response);
    if (error == 0 && !fired.empty()) {
        answered.ownOpen = answered.ownOpen || fired == "report-opens";
        answered.errorWrite = answered.errorWrite || fired.find("error-write") != std::string::npos;
        report("fired: " + fired);
    } else if (error != 0 && response.flags != 0 && errno == EINVAL) {
        unsupported("the kernel cannot let a filtered call be made (it needs Linux 5.5)");
    }
}

// Answers the notifications of the child's filtered calls until no process
// is left under the filter.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a process, then a descriptor
[[noreturn]] void superviseFilteredCalls(pid_t child, int listener, const Filtered& faults) {
    seccomp_notif* request = nullptr;
    seccomp_notif_resp* response = nullptr;
    if (seccomp_notify_alloc(&request, &response) != 0) {
        kill(child, SIGKILL);
        fail("seccomp_notify_alloc");
    }
    Answered answered;
    constexpr int pollMilliseconds = 100;
    for (;;) {
        pollfd ready{listener, POLLIN, 0};
        const int count = poll(&ready, 1, pollMilliseconds);
        if (count < 0 && errno != EINTR) {
            kill(child, SIGKILL);
            fail("poll");
        }
        if (count > 0 && (ready.revents & POLLIN) != 0) {
            // The kernel takes only a zeroed request; a failure says the call
            // was interrupted, or its caller is gone.
            *request = {};
            if (seccomp_notify_receive(listener, request) == 0) {
                answer(listener, *request, *response, faults, answered);
            }
            continue;
        }
        // A hang-up says no process is left under the filter; a kernel before
        // 5.8 gives none, so the child is looked at now and then.
        int status = 0;
        const pid_t ended = waitpid(child, &status, count > 0 ? 0 : WNOHANG);
        if (ended == child) {
            endAs(status);
        }
        if (ended < 0 && errno != EINTR) {
            fail("waitpid");
        }
    }
}

// Starts the program in a child under the filter whose calls this process
// answers.
[[noreturn]] void runFiltered(char** program, const Filtered& faults) {
    // Level 5 is user notifications; qemu-user, for one, takes no filter.
    constexpr unsigned int notifications = 5;
    if (seccomp_api_get() < notifications) {
        unsupported("this kernel or emulator gives no seccomp user notifications");
    }
    std::array<int, 2> ends{-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        fail("socketpair");
    }
    const pid_t child = fork();
    if (child < 0) {
        fail("fork");
    }
    if (child == 0) {
        close(reportDescriptor);
        close(ends.at(0));
        const int listener = listenToFilteredCalls(faults);
        sendDescriptor(ends.at(1), listener);
        if (faults.reportOpens) {
            // open is POSIX's, variadic for its optional mode.
            const int own = open("/", O_RDONLY | O_CLOEXEC);  // NOLINT(*-vararg)
            if (own >= 0) {
                close(own);
            }
        }
        close(listener);
        close(ends.at(1));
        execv(*program, program);
        fail(std::string("cannot start ") + *program, startFailed);
    }
    close(ends.at(1));
    // Only the program's ends of standard input and output stay open.
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    const int listener = receiveDescriptor(ends.at(0));
    close(ends.at(0));
    if (listener < 0) {
        // The child said why, and ended.
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        endAs(status);
    }
    superviseFilteredCalls(child, listener, faults);
}

// A new PID namespace needs privilege, or a user namespace of its own, in
// which this user keeps its identity.
void enterNewPidNamespace() {
    if (unshare(CLONE_NEWPID) == 0) {
        return;
    }
    const std::string identity = std::to_string(geteuid());
    const std::string map = identity + " " + identity + " 1";
    // open is POSIX's, variadic for its optional mode.
    const int file = unshare(CLONE_NEWUSER | CLONE_NEWPID) == 0
                         ? open("/proc/self/uid_map", O_WRONLY | O_CLOEXEC)  // NOLINT(*-vararg)
                         : -1;
    const bool mapped =
        file >= 0 && write(file, map.data(), map.size()) == static_cast<ssize_t>(map.size());
    const std::string why = std::strerror(errno);
    if (file >= 0) {
        close(file);
    }
    if (!mapped) {
        unsupported("cannot make a PID namespace here: " + why);
    }
}

[[noreturn]] void runAsProcessOne(char** program) {
    enterNewPidNamespace();
    const pid_t child = fork();
    if (child < 0) {
        fail("fork");
    }
    if (child == 0) {
        close(reportDescriptor);
        execv(*program, program);
        fail(std::string("cannot start ") + *program, startFailed);
    }
    report("fired: as-process-one");
    // Only the program's ends of standard input and output stay open.
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    endAs(status);
}

}  // namespace

int main(int argc, char** argv) {
    // The report is this process's alone.
    fcntl(reportDescriptor, F_SETFD, FD_CLOEXEC);  // NOLINT(cppcoreguidelines-pro-type-vararg)
    // Ends with the null pointer that ends argv, as execv wants it.
    std::vector<char*> arguments(argv, std::next(argv, argc + 1));
    Filtered filtered;
    bool asProcessOne = false;
    std::size_t index = 1;
    for (; index + 1 < arguments.size(); ++index) {
        const std::string_view argument = arguments.at(index);
        if (argument == "--") {
            ++index;
            break;
        }
        const std::string_view option = argument.substr(0, argument.find('='));
        if (option == "--file-size-limit") {
            limitFileSize(numericValue(argument));
        } else if (option == "--ignore-signal") {
            if (signal(static_cast<int>(numericValue(argument)), SIG_IGN) == SIG_ERR) {
                fail("signal");
            }
        } else if (option == "--close-stdout-error") {
            filtered.closeError = static_cast<std::uint32_t>(numericValue(argument));
        } else if (option == "--short-error-write") {
            filtered.answerErrorWrite = true;
            filtered.count = static_cast<std::int64_t>(numericValue(argument));
        } else if (argument == "--interrupt-error-write") {
            filtered.answerErrorWrite = true;
            filtered.error = EINTR;
        } else if (argument == "--report-opens") {
            filtered.reportOpens = true;
        } else if (argument == "--as-process-one") {
            asProcessOne = true;
        } else if (option == "--preload" && option.size() < argument.size()) {
            preload(std::string(argument.substr(option.size() + 1)));
        } else {
            usage("unknown option " + std::string(argument));
        }
    }
    if (index + 1 >= arguments.size()) {
        usage("no program to start");
    }
    const bool anyFiltered =
        filtered.closeError != 0 || filtered.answerErrorWrite || filtered.reportOpens;
    if (anyFiltered && asProcessOne) {
        usage("--as-process-one takes no filtered fault");
    }
    if (anyFiltered) {
        runFiltered(&arguments.at(index), filtered);
    }
    if (asProcessOne) {
        runAsProcessOne(&arguments.at(index));
    }
    execv(arguments.at(index), &arguments.at(index));
    fail(std::string("cannot start ") + arguments.at(index), startFailed);
}
