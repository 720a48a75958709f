// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// What the test programs need of the sanitizers, whose runtime a build may
// link in, under a runner that may preload a library of its own.
// sanitizers.cpp, linked into each, gives AddressSanitizer its options.
#ifndef PERSON_TESTS_SANITIZERS_H
#define PERSON_TESTS_SANITIZERS_H

#include <locale.h>  // NOLINT(modernize-deprecated-headers): newlocale is POSIX, not C++

// Whether the tests are built with AddressSanitizer, as g++ and clang each
// say it: the one place that asks.
#ifdef __SANITIZE_ADDRESS__
#define PERSON_TESTS_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PERSON_TESTS_ADDRESS_SANITIZER
#endif
#endif

inline constexpr bool builtWithAddressSanitizer =
#ifdef PERSON_TESTS_ADDRESS_SANITIZER
    true;
#else
    false;
#endif

// LeakSanitizer's switch for the allocations of this thread, where it is
// linked in.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the sanitizer's names
extern "C" [[gnu::weak]] void __lsan_disable();
extern "C" [[gnu::weak]] void __lsan_enable();
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

// newlocale, with LeakSanitizer told not to track what it allocates: with
// LOCPATH set, glibc's newlocale loses its list of locale folders, a leak of
// the C library's, not the tests'. A suppression would have LeakSanitizer
// read symbols at exit, which breaks under a library that the runner
// preloads (faketime's, which intercepts stat).
inline locale_t newLocale(const char* name) {
    if (__lsan_disable != nullptr) {
        __lsan_disable();
    }
    const locale_t locale = newlocale(LC_ALL_MASK, name, locale_t{});
    if (__lsan_enable != nullptr) {
        __lsan_enable();
    }
    return locale;
}

#endif
