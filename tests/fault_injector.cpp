// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Starts a program with a fault injected, for the process tests:
//
//   fault_injector [--file-size-limit=BYTES] [--ignore-file-size-signal]
//                  [--close-stdout-error=ERRNO] [--short-error-write=BYTES]
//                  [--interrupt-error-write] [--preload=LIBRARY]
//                  -- PROGRAM [ARGUMENT...]
//
// A resource limit, a signal disposition and a seccomp filter all survive
// exec, so they reach a static program as well as a dynamic one. The first
// write to standard error can be answered, without being made, with a short
// count or with EINTR: PROGRAM then runs in a child, under a filter whose
// calls this process answers, and its exit status or signal is passed on.
// --preload gives LIBRARY to PROGRAM alone as LD_PRELOAD. Exits 125 when it
// cannot set a fault up, FAULT_UNSUPPORTED when it cannot on this
// architecture, kernel or emulator, 127 when it cannot start PROGRAM.
#include <linux/audit.h>
#include <linux/bpf_common.h>
#include <linux/filter.h>
#include <linux/prctl.h>
#include <linux/seccomp.h>
// The kernel headers above define the signal names too; take them from POSIX.
#include <signal.h>  // NOLINT(modernize-deprecated-headers)
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): setenv is POSIX, not C++
#include <sys/ioctl.h>
#include <sys/poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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
constexpr int unsupported = FAULT_UNSUPPORTED;
constexpr int startFailed = 127;

// The architecture the kernel names in a seccomp filter's data for this
// program's system calls; 0 where it is not known here.
constexpr std::uint32_t auditArchitecture =
#if defined(__x86_64__) && !defined(__ILP32__)
    AUDIT_ARCH_X86_64;
#elif defined(__i386__)
    AUDIT_ARCH_I386;
#elif defined(__aarch64__) && defined(__AARCH64EL__)
    AUDIT_ARCH_AARCH64;
#elif defined(__arm__) && defined(__ARMEL__)
    AUDIT_ARCH_ARM;
#elif defined(__riscv) && __riscv_xlen == 64
    AUDIT_ARCH_RISCV64;
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
    AUDIT_ARCH_PPC64LE;
#elif defined(__powerpc64__)
    AUDIT_ARCH_PPC64;
#elif defined(__s390x__)
    AUDIT_ARCH_S390X;
#elif defined(__mips__) && defined(__MIPSEL__) && _MIPS_SIM == _ABI64
    AUDIT_ARCH_MIPSEL64;
#elif defined(__mips__) && defined(__MIPSEL__) && _MIPS_SIM == _ABIO32
    AUDIT_ARCH_MIPSEL;
#else
    0;
#endif

// Arguments are 64-bit words in the machine's byte order; a descriptor is
// the low 32 bits of one.
constexpr std::uint32_t firstArgumentLowWord =
    offsetof(seccomp_data, args) +
    (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? sizeof(std::uint32_t) : 0);

[[noreturn]] void fail(const std::string& what, int status = setupFailed) {
    std::cerr << "fault_injector: " + what + ": " + std::strerror(errno) + "\n";
    std::exit(status);
}

[[noreturn]] void usage(std::string_view problem) {
    std::cerr << "fault_injector: " + std::string(problem) +
                     "\nusage: fault_injector [--file-size-limit=BYTES] [--ignore-file-size-signal]"
                     " [--close-stdout-error=ERRNO] [--short-error-write=BYTES]"
                     " [--interrupt-error-write] [--preload=LIBRARY] -- PROGRAM [ARGUMENT...]\n";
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

constexpr sock_filter statement(std::uint16_t code, std::uint32_t value) {
    return sock_filter{code, 0, 0, value};
}

constexpr sock_filter jumpUnlessEqual(std::uint32_t value, std::uint8_t skip) {
    return sock_filter{BPF_JMP | BPF_JEQ | BPF_K, 0, skip, value};
}

constexpr sock_filter jumpIfEqual(std::uint32_t value, std::uint8_t skip) {
    return sock_filter{BPF_JMP | BPF_JEQ | BPF_K, skip, 0, value};
}

void needKnownArchitecture(std::string_view fault) {
    if (auditArchitecture == 0) {
        std::cerr << "fault_injector: cannot " + std::string(fault) + ": unknown architecture\n";
        std::exit(unsupported);
    }
}

// A filter needs no privilege once this process and its children can gain
// none.
void forbidNewPrivileges() {
    // prctl is the kernel's own variadic interface.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {  // NOLINT(cppcoreguidelines-pro-type-vararg)
        fail("prctl(PR_SET_NO_NEW_PRIVS)");
    }
}

// Makes close(1) fail with the given error, as a file system does that
// reports a lost write only when the descriptor is closed.
void failCloseOfStandardOutput(std::uint32_t error) {
    needKnownArchitecture("make close fail");
    constexpr std::uint16_t load = BPF_LD | BPF_W | BPF_ABS;
    std::array<sock_filter, 8> program{
        statement(load, offsetof(seccomp_data, arch)),
        jumpUnlessEqual(auditArchitecture, 5),
        statement(load, offsetof(seccomp_data, nr)),
        jumpUnlessEqual(SYS_close, 3),
        statement(load, firstArgumentLowWord),
        jumpUnlessEqual(STDOUT_FILENO, 1),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    forbidNewPrivileges();
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {  // NOLINT(*-pro-type-vararg)
        // A kernel built without seccomp filters, or an emulator such as
        // qemu-user, cannot take one: a fault that cannot be had here.
        fail("prctl(PR_SET_SECCOMP)", errno == EINVAL ? unsupported : setupFailed);
    }
}

// How the first write or writev to standard error is answered, without being
// made: with a count of bytes, or with an error.
struct FirstErrorWrite {
    bool faked = false;
    std::int64_t count = 0;
    int error = 0;
};

// Puts this process under a filter that hands each write and writev to
// standard error to the returned descriptor's reader to answer.
int listenToErrorWrites() {
    needKnownArchitecture("answer writes");
    constexpr std::uint16_t load = BPF_LD | BPF_W | BPF_ABS;
    std::array<sock_filter, 9> program{
        statement(load, offsetof(seccomp_data, arch)),
        jumpUnlessEqual(auditArchitecture, 6),
        statement(load, offsetof(seccomp_data, nr)),
        jumpIfEqual(SYS_write, 1),
        jumpUnlessEqual(SYS_writev, 3),
        statement(load, firstArgumentLowWord),
        jumpUnlessEqual(STDERR_FILENO, 1),
        statement(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    forbidNewPrivileges();
    // The seccomp system call has no wrapper in older C libraries.
    const long listener = syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,  // NOLINT(*-vararg)
                                  SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter);
    if (listener < 0) {
        // A kernel without listeners (before 5.0) or without seccomp, or an
        // emulator such as qemu-user.
        fail("seccomp(SECCOMP_FILTER_FLAG_NEW_LISTENER)",
             errno == EINVAL || errno == ENOSYS ? unsupported : setupFailed);
    }
    return static_cast<int>(listener);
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

// Answers the notifications of the child's writes to standard error: the
// first as asked, the rest by letting them be made, until no process is left
// under the filter.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a process, then a descriptor
[[noreturn]] void superviseErrorWrites(pid_t child, int listener, const FirstErrorWrite& first) {
    bool answered = false;
    constexpr int pollMilliseconds = 100;
    for (;;) {
        pollfd ready{listener, POLLIN, 0};
        const int count = poll(&ready, 1, pollMilliseconds);
        if (count < 0 && errno != EINTR) {
            kill(child, SIGKILL);
            fail("poll");
        }
        if (count > 0 && (ready.revents & POLLIN) != 0) {
            seccomp_notif request{};
            // ioctl is the kernel's own variadic interface.
            if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) {  // NOLINT(*-vararg)
                continue;  // the call was interrupted, or its caller is gone
            }
            seccomp_notif_resp response{};
            response.id = request.id;
            if (answered) {
                response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            } else {
                response.val = first.count;
                response.error = -first.error;
            }
            if (ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response) == 0) {  // NOLINT(*-vararg)
                answered = true;
            } else if (errno == EINVAL) {
                // A kernel that cannot let a call be made (before 5.5).
                kill(child, SIGKILL);
                fail("ioctl(SECCOMP_IOCTL_NOTIF_SEND)", unsupported);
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

// Starts the program in a child under the filter whose first write to
// standard error this process answers as asked.
[[noreturn]] void runAnsweringErrorWrites(char** program, const FirstErrorWrite& first) {
    std::array<int, 2> ends{-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        fail("socketpair");
    }
    const pid_t child = fork();
    if (child < 0) {
        fail("fork");
    }
    if (child == 0) {
        close(ends.at(0));
        const int listener = listenToErrorWrites();
        sendDescriptor(ends.at(1), listener);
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
    superviseErrorWrites(child, listener, first);
}

}  // namespace

int main(int argc, char** argv) {
    // Ends with the null pointer that ends argv, as execv wants it.
    std::vector<char*> arguments(argv, std::next(argv, argc + 1));
    FirstErrorWrite firstErrorWrite;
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
        } else if (argument == "--ignore-file-size-signal") {
            if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR) {
                fail("signal");
            }
        } else if (option == "--close-stdout-error") {
            failCloseOfStandardOutput(static_cast<std::uint32_t>(numericValue(argument)));
        } else if (option == "--short-error-write") {
            firstErrorWrite = {true, static_cast<std::int64_t>(numericValue(argument)), 0};
        } else if (argument == "--interrupt-error-write") {
            firstErrorWrite = {true, 0, EINTR};
        } else if (option == "--preload" && option.size() < argument.size()) {
            const std::string library(argument.substr(option.size() + 1));
            if (setenv("LD_PRELOAD", library.c_str(), 1) != 0) {
                fail("setenv");
            }
        } else {
            usage("unknown option " + std::string(argument));
        }
    }
    if (index + 1 >= arguments.size()) {
        usage("no program to start");
    }
    if (firstErrorWrite.faked) {
        runAnsweringErrorWrites(&arguments.at(index), firstErrorWrite);
    }
    execv(arguments.at(index), &arguments.at(index));
    fail(std::string("cannot start ") + arguments.at(index), startFailed);
}
