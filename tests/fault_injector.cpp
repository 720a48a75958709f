// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Starts a program with a fault injected, for the process tests:
//
//   fault_injector [--file-size-limit=BYTES] [--ignore-file-size-signal]
//                  [--close-stdout-error=ERRNO] -- PROGRAM [ARGUMENT...]
//
// A resource limit, a signal disposition and a seccomp filter all survive
// exec, so they reach a static program as well as a dynamic one. Exits 125
// when it cannot set a fault up, FAULT_UNSUPPORTED when it cannot on this
// architecture or kernel, 127 when it cannot start PROGRAM.
#include <linux/audit.h>
#include <linux/bpf_common.h>
#include <linux/filter.h>
#include <linux/prctl.h>
#include <linux/seccomp.h>
// The kernel headers above define the signal names too; take them from POSIX.
#include <signal.h>  // NOLINT(modernize-deprecated-headers)
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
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
                     " [--close-stdout-error=ERRNO] -- PROGRAM [ARGUMENT...]\n";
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

// Makes close(1) fail with the given error, as a file system does that
// reports a lost write only when the descriptor is closed.
void failCloseOfStandardOutput(std::uint32_t error) {
    if (auditArchitecture == 0) {
        std::cerr << "fault_injector: cannot make close fail: unknown architecture\n";
        std::exit(unsupported);
    }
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
    // prctl is the kernel's own variadic interface.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {  // NOLINT(cppcoreguidelines-pro-type-vararg)
        fail("prctl(PR_SET_NO_NEW_PRIVS)");
    }
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {  // NOLINT(*-pro-type-vararg)
        // A kernel built without seccomp filters, or an emulator such as
        // qemu-user, cannot take one: a fault that cannot be had here.
        fail("prctl(PR_SET_SECCOMP)", errno == EINVAL ? unsupported : setupFailed);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Ends with the null pointer that ends argv, as execv wants it.
    std::vector<char*> arguments(argv, std::next(argv, argc + 1));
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
        } else {
            usage("unknown option " + std::string(argument));
        }
    }
    if (index + 1 >= arguments.size()) {
        usage("no program to start");
    }
    execv(arguments.at(index), &arguments.at(index));
    fail(std::string("cannot start ") + arguments.at(index), startFailed);
}
