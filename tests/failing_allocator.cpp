// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Preloaded into the program by the process tests: malloc, calloc and realloc
// fail once standard output has failed or been closed, so a report of a
// write or close error that allocates ends differently from one that does
// not, and the first such allocation is told on standard error. Says it is
// loaded with one write of failingAllocatorLoaded to standard error, so that
// a test knows it reached the program.
#include <dlfcn.h>
#include <stdio.h>  // NOLINT(modernize-deprecated-headers): ferror_unlocked is not C++
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view failingAllocatorLoaded = "failing allocator loaded\n";

[[gnu::constructor]] void announce() {
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, failingAllocatorLoaded.data(), failingAllocatorLoaded.size());
}

constexpr std::string_view allocationAfterFailure = "allocation after failure\n";

// Set once the program has closed standard output, whether or not the close
// failed: what it does next is report the failure or end.
bool& outputClosed() {
    static bool closed = false;
    return closed;
}

// Once standard output has failed or been closed, says so once, so that an
// error path that copes with a failed allocation still shows that it tried
// one.
bool outputFailed() {
    if (!outputClosed() && ferror_unlocked(stdout) == 0) {
        return false;
    }
    static bool told = false;
    if (!told) {
        told = true;
        [[maybe_unused]] const ssize_t written =
            write(STDERR_FILENO, allocationAfterFailure.data(), allocationAfterFailure.size());
    }
    return true;
}

// The C library's own function of that name.
template <typename Function>
Function* next(const char* name) {
    // dlsym hands back untyped addresses; this is its documented use.
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));  // NOLINT(*-reinterpret-cast)
}

}  // namespace

// glibc names these parameters with identifiers reserved to it. Each function
// looks the C library's own up once, and keeps it.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name,cppcoreguidelines-avoid-non-const-global-variables)
extern "C" {

void* malloc(std::size_t size) noexcept {
    static auto* const real = next<void*(std::size_t)>("malloc");
    if (outputFailed()) {
        errno = ENOMEM;
        return nullptr;
    }
    return real(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    static auto* const real = next<void*(std::size_t, std::size_t)>("calloc");
    if (outputFailed()) {
        errno = ENOMEM;
        return nullptr;
    }
    return real(count, size);
}

int close(int descriptor) {
    static auto* const real = next<int(int)>("close");
    if (descriptor == STDOUT_FILENO) {
        outputClosed() = true;
    }
    return real(descriptor);
}

void* realloc(void* pointer, std::size_t size) noexcept {
    static auto* const real = next<void*(void*, std::size_t)>("realloc");
    if (outputFailed()) {
        errno = ENOMEM;
        return nullptr;
    }
    return real(pointer, size);
}
}  // extern "C"
// NOLINTEND(readability-inconsistent-declaration-parameter-name,cppcoreguidelines-avoid-non-const-global-variables)
