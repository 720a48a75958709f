// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Put into the program by the process tests, preloaded into a dynamically
// linked one or linked into a static copy of it: malloc, calloc and realloc
// fail from the moment standard output fails, in a write or in its close, so
// that a report of the error that allocates ends differently from one that
// does not. It reports on the descriptor that FAILING_ALLOCATOR_REPORT names,
// apart from the program's output: "loaded" when it is, and at exit how many
// allocations the program tried after the failure, and whether one made then
// was refused, which shows that the allocator was in force.
#include <stdio.h>  // NOLINT(modernize-deprecated-headers): ferror_unlocked is not C++
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "failing_allocator.h"

namespace {

// Set once a write to standard output, or its close, has failed.
bool failed = false;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
// Allocations tried since standard output failed.
std::size_t tried = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The C library's own writes, which stdio makes, set the stream's error flag
// when they fail; the program's own go through the replacements below.
bool outputFailed() { return failed || ferror_unlocked(stdout) != 0; }

// Notes a call on standard output that failed, and passes its result on.
template <typename Result>
Result watched(int descriptor, Result result) {
    if (descriptor == STDOUT_FILENO && result < 0) {
        failed = true;
    }
    return result;
}

// A line of the report, written without memory, which may be refused.
void report(std::string_view line, std::string_view number = "") {
    const char* const name = std::getenv("FAILING_ALLOCATOR_REPORT");
    const std::string_view digits = name != nullptr ? name : "";
    int descriptor = -1;
    if (std::from_chars(digits.begin(), digits.end(), descriptor).ec != std::errc{}) {
        return;
    }
    // writev only reads the pieces.
    // NOLINTBEGIN(*-const-cast)
    const std::array<iovec, 3> pieces{iovec{const_cast<char*>(line.data()), line.size()},
                                      iovec{const_cast<char*>(number.data()), number.size()},
                                      iovec{const_cast<char*>("\n"), 1}};
    // NOLINTEND(*-const-cast)
    [[maybe_unused]] const ssize_t written = writev(descriptor, pieces.data(), pieces.size());
}

[[gnu::constructor]] void announce() { report("loaded"); }

// One allocation of its own through the program's malloc, which the compiler
// cannot leave out.
[[gnu::destructor]] void sayWhatWasRefused() {
    if (!outputFailed()) {
        report("standard output never failed");
        return;
    }
    std::array<char, 24> digits{};
    const std::to_chars_result end = std::to_chars(digits.begin(), digits.end(), tried);
    report("tried ",
           std::string_view(digits.data(), static_cast<std::size_t>(end.ptr - digits.data())));
    // NOLINTNEXTLINE(misc-const-correctness): clang-tidy 21 would make the function const
    void* (*volatile allocate)(std::size_t) = &malloc;
    void* const probe = allocate(1);
    report(probe == nullptr ? "probe refused" : "probe allocated");
    std::free(probe);  // NOLINT(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
}

}  // namespace

bool allocationRefused() {
    if (!outputFailed()) {
        return false;
    }
    ++tried;
    return true;
}

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the C library's names
extern "C" {
int PERSON_LIBC_CLOSE(int descriptor);

int PERSON_REPLACEMENT(close)(int descriptor) {
    return watched(descriptor, PERSON_LIBC_CLOSE(descriptor));
}

// write and writev make the system call themselves, which needs no lookup of
// the C library's.
// NOLINTBEGIN(cppcoreguidelines-pro-type-vararg): syscall is variadic
ssize_t PERSON_REPLACEMENT(write)(int descriptor, const void* bytes, std::size_t size) {
    return watched(descriptor, static_cast<ssize_t>(syscall(SYS_write, descriptor, bytes, size)));
}

ssize_t PERSON_REPLACEMENT(writev)(int descriptor, const iovec* pieces, int count) {
    return watched(descriptor,
                   static_cast<ssize_t>(syscall(SYS_writev, descriptor, pieces, count)));
}
// NOLINTEND(cppcoreguidelines-pro-type-vararg)
}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
