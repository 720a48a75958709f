// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// What a test needs of the machine. Where a need is missing the test is
// skipped, saying why, and the reason is left in the folder PERSON_SKIP_NOTES,
// whose notes the test run prints at its end.
// A machine that is known to lack some needs, as CI knows its own, names them
// in PERSON_TEST_LACKS, separated by spaces: a need missing there that it does
// not name fails the test instead, and so does one that it names but has.
#ifndef PERSON_TESTS_NEEDS_H
#define PERSON_TESTS_NEEDS_H

#include <locale.h>  // NOLINT(modernize-deprecated-headers): newlocale is POSIX, not C++
#include <string.h>  // NOLINT(modernize-deprecated-headers): strerror_l is POSIX, not C++

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "sanitizers.h"

// The needs, by the names that PERSON_TEST_LACKS gives them; man's is the
// manual page test's.
enum class Need : std::uint8_t {
    GermanLocale,  // a German locale with the C library's German messages
    Terminal,      // pseudo-terminals
    PidNamespace,  // a PID namespace for this user
    Native,  // a program that the kernel runs itself, not a script's interpreter or an emulator
    Unsanitized,   // a program without a sanitizer's runtime, which makes calls of its own
    Strace,        // strace, allowed to trace here
    Preload,       // a failing allocator that reaches the program
    StaticLink,    // a static C++ program links here, to learn a static program's start-up from
    OtherUser,     // where root runs the tests, nobody can run the program and reach its folders
    Namespaces,    // mount and IPC namespaces of a run's own, with its own /tmp and /dev/shm
    Man,           // man, with a UTF-8 locale, to render the manual page
    WritableProc,  // /proc mounted for writing, which a chroot may mount read-only
};

inline constexpr std::array<std::string_view, 12> needNames{
    "german-locale", "terminal",    "pid-namespace", "native",     "unsanitized", "strace",
    "preload",       "static-link", "other-user",    "namespaces", "man",         "writable-proc"};

inline std::string_view nameOf(Need need) { return needNames.at(static_cast<std::size_t>(need)); }

// The needs that PERSON_TEST_LACKS names, or nothing where it is unset. A
// word that names no need is a mistake of the caller's, reported as such.
inline std::optional<std::vector<std::string>> knownLacks() {
    const char* lacks = std::getenv("PERSON_TEST_LACKS");
    if (lacks == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> needs;
    std::istringstream words(lacks);
    for (std::string word; words >> word;) {
        if (std::find(needNames.begin(), needNames.end(), word) == needNames.end()) {
            ADD_FAILURE() << "PERSON_TEST_LACKS names " << word << ", which is no need";
        }
        needs.push_back(word);
    }
    return needs;
}

// Leaves the reason for the test run's summary.
inline void noteSkip(const std::string& reason) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) {
        return;
    }
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '-');
    std::ofstream(std::string(PERSON_SKIP_NOTES) + "/" + file) << name << "\n" << reason << "\n";
}

// Whether a test must stop because the machine lacks the need, which `why`
// explains; it has then been skipped, or has failed where that was not
// expected: `if (stopFor(Need::Terminal, terminalMissing())) return;`
inline bool stopFor(Need need, const std::optional<std::string>& why) {
    const std::optional<std::vector<std::string>> lacks = knownLacks();
    const bool expected =
        lacks && std::find(lacks->begin(), lacks->end(), nameOf(need)) != lacks->end();
    if (!why) {
        if (expected) {
            ADD_FAILURE() << "PERSON_TEST_LACKS says that this machine lacks " << nameOf(need)
                          << ", yet it has it";
        }
        return false;
    }
    const std::string reason = "they need " + std::string(nameOf(need)) + ": " + *why;
    if (lacks && !expected) {
        ADD_FAILURE() << "this test needs " << nameOf(need) << ": " << *why
                      << "; PERSON_TEST_LACKS does not say that this machine lacks it";
        return true;
    }
    noteSkip(reason);
    [&] { GTEST_SKIP() << reason; }();
    return true;
}

// Why no German locale with the C library's German messages is to be had,
// if none is: the process tests start the program in it.
inline std::optional<std::string> germanLocaleMissing() {
    static const std::optional<std::string> why = []() -> std::optional<std::string> {
        const locale_t locale = newLocale("de_DE.UTF-8");
        if (locale == locale_t{}) {
            return "de_DE.UTF-8 is not generated here, nor in LOCPATH: CTest's german-locale test "
                   "generates it into the build's tests/locales, from glibc's de_DE source "
                   "(Debian's locales package)";
        }
        // This process never calls setlocale, so strerror gives the C locale's text.
        const bool translated =
            std::string_view(strerror_l(ENOSPC, locale)) != std::strerror(ENOSPC);
        freelocale(locale);
        if (!translated) {
            return "the C library has no German messages here (Debian's libc-l10n gives them)";
        }
        return std::nullopt;
    }();
    return why;
}

#endif
