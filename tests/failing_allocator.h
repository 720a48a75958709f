// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// malloc, calloc and realloc that fail as when memory has run out while
// allocationRefused() says so, and otherwise hand over to the C library's.
// The file that includes this defines allocationRefused(). With
// PERSON_WRAPPED_ALLOCATOR they are named for a static link's --wrap, which
// sends every call of the link to __wrap_malloc and names the C library's
// __real_malloc; otherwise they replace the C library's, whose own stay
// reachable as __libc_malloc. libstdc++'s operator new takes its memory from
// malloc, so it fails too.
#ifndef PERSON_TESTS_FAILING_ALLOCATOR_H
#define PERSON_TESTS_FAILING_ALLOCATOR_H

#include <cerrno>
#include <cstddef>

// NOLINTNEXTLINE(readability-redundant-declaration): the includer may define it first
bool allocationRefused();

// glibc names its allocator and these parameters with identifiers reserved to it.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,cppcoreguidelines-macro-usage)
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
#ifdef PERSON_WRAPPED_ALLOCATOR
#define PERSON_REPLACEMENT(name) __wrap_##name
#define PERSON_LIBC_ALLOCATOR(name) __real_##name
#define PERSON_LIBC_CLOSE __real_close
#else
#define PERSON_REPLACEMENT(name) name
#define PERSON_LIBC_ALLOCATOR(name) __libc_##name
#define PERSON_LIBC_CLOSE __close
#endif

extern "C" {
void* PERSON_LIBC_ALLOCATOR(malloc)(std::size_t size);
void* PERSON_LIBC_ALLOCATOR(calloc)(std::size_t count, std::size_t size);
void* PERSON_LIBC_ALLOCATOR(realloc)(void* pointer, std::size_t size);

void* PERSON_REPLACEMENT(malloc)(std::size_t size) noexcept {
    if (allocationRefused()) {
        errno = ENOMEM;
        return nullptr;
    }
    return PERSON_LIBC_ALLOCATOR(malloc)(size);
}

void* PERSON_REPLACEMENT(calloc)(std::size_t count, std::size_t size) noexcept {
    if (allocationRefused()) {
        errno = ENOMEM;
        return nullptr;
    }
    return PERSON_LIBC_ALLOCATOR(calloc)(count, size);
}

void* PERSON_REPLACEMENT(realloc)(void* pointer, std::size_t size) noexcept {
    if (allocationRefused()) {
        errno = ENOMEM;
        return nullptr;
    }
    return PERSON_LIBC_ALLOCATOR(realloc)(pointer, size);
}
}  // extern "C"
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,cppcoreguidelines-macro-usage)

#endif
