// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Unit tests of the Person record and of the write-error line. The program is one source file, so
// it is compiled in here with its entry point renamed out of gtest_main's way.
#include <locale.h>  // NOLINT(modernize-deprecated-headers): newlocale is POSIX, not C++
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#define main personMain
#include "../main.cpp"
#undef main

#include "cases.h"
#include "needs.h"
#include "sanitizers.h"

// The write-error line must be made without memory, so the tests watch the
// allocations made while it is: a watch counts each allocation tried while
// it is on, and refuses it, as when memory has run out. Under
// AddressSanitizer, whose allocator cannot be replaced, they are counted but
// not refused.
namespace {

struct AllocationWatch {
    bool watching = false;
    std::size_t allocations = 0;
};

AllocationWatch& allocationWatch() {
    static AllocationWatch watch;
    return watch;
}

}  // namespace

// Counts an allocation while watched, and says whether it must fail.
bool allocationRefused() {
    AllocationWatch& watch = allocationWatch();
    if (!watch.watching) {
        return false;
    }
    ++watch.allocations;
    return true;
}

#ifdef PERSON_TESTS_ADDRESS_SANITIZER
// AddressSanitizer tells a hook of each allocation.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {
void watchAllocations() {
    // It takes the hooks in pairs.
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(
            [](const volatile void* /*block*/, std::size_t /*size*/) { allocationRefused(); },
            [](const volatile void* /*block*/) {}) != 0;
    if (!installed) {
        ADD_FAILURE() << "AddressSanitizer took no allocation hooks";
    }
}
}  // namespace
#else
// This binary's malloc, calloc and realloc come before the C library's, for
// the C library's own calls too.
#include "failing_allocator.h"

namespace {
void watchAllocations() {}
}  // namespace
#endif

namespace {

struct Fields {
    std::int32_t age;
    std::string firstName;
    std::string lastName;
    bool isAlive;
};

void expectValues(const Person& person, const Fields& expected) {
    EXPECT_EQ(person.getAge(), expected.age);
    EXPECT_EQ(Bytes(person.getFirstName()), Bytes(expected.firstName));
    EXPECT_EQ(Bytes(person.getLastName()), Bytes(expected.lastName));
    EXPECT_EQ(person.getIsAlive(), expected.isAlive);
}

TEST(PersonTest, DefaultPersonIsJohnDoeAgedZeroAndAlive) {
    expectValues(Person(), {0, "John", "Doe", true});
}

class FourValueConstructorTest : public testing::TestWithParam<Fields> {};

TEST_P(FourValueConstructorTest, StoresValuesUnchanged) {
    const Fields& fields = GetParam();
    expectValues(Person(fields.age, fields.firstName, fields.lastName, fields.isAlive), fields);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FourValueConstructorTest,
    testing::Values(Fields{18, "Buzz", "Lightyear", false}, Fields{-7, "", "", true},
                    Fields{std::numeric_limits<std::int32_t>::min(), "A", "B", false},
                    Fields{std::numeric_limits<std::int32_t>::max(), "Y", "Z", true},
                    // Longer than any small-string buffer, with bytes that are not text.
                    Fields{42, std::string(1000, 'x'), std::string("nul\0and\xff", 8), true}));

TEST(PersonTest, ConstructorKeepsItsOwnCopiesOfTheNames) {
    std::string first = "Buzz";
    std::string last = "Lightyear";
    const Person person(18, first, last, false);
    first = "changed";
    last.clear();
    expectValues(person, {18, "Buzz", "Lightyear", false});
}

// The name accessors hand out copies: one that returned a reference would let
// a caller keep a view into the record.
static_assert(std::is_same_v<decltype(std::declval<const Person&>().getFirstName()), std::string>);
static_assert(std::is_same_v<decltype(std::declval<const Person&>().getLastName()), std::string>);

// A record reached by copying or assigning another answers its values, and
// keeps them when the other is replaced.
struct ValueCase {
    const char* name;
    Person (*fromSource)(const Person& source);
};

void PrintTo(const ValueCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class ValueSemanticsTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueSemanticsTest, AnswersTheSourcesValuesIndependently) {
    Person source(18, "Buzz", "Lightyear", false);
    const Person result = GetParam().fromSource(source);
    source = Person(-1, "", "", true);
    expectValues(result, {18, "Buzz", "Lightyear", false});
    expectValues(source, {-1, "", "", true});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValueSemanticsTest,
    testing::Values(ValueCase{"Copied", [](const Person& source) { return Person(source); }},
                    ValueCase{"Assigned",
                              [](const Person& source) {
                                  Person target;
                                  target = source;
                                  return target;
                              }}),
    caseName);

// Allocations are watched while one of these lives, so that the test's own,
// after it, are made, also when a failed one has thrown.
class WatchedAllocations {
public:
    WatchedAllocations() {
        watchAllocations();
        allocationWatch() = {true, 0};
    }
    WatchedAllocations(const WatchedAllocations&) = delete;
    WatchedAllocations& operator=(const WatchedAllocations&) = delete;
    WatchedAllocations(WatchedAllocations&&) = delete;
    WatchedAllocations& operator=(WatchedAllocations&&) = delete;
    ~WatchedAllocations() { allocationWatch().watching = false; }
};

struct Report {
    std::string line;
    std::size_t allocations = 0;  // those tried while it was made and written
};

// What the program writes to a descriptor for a failed write with this errno,
// with allocations watched meanwhile.
Report report(int error) {
    std::array<int, 2> ends{-1, -1};
    if (pipe(ends.data()) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    Report made;
    {
        const WatchedAllocations watched;
        reportWriteError(ends.at(1), error);
        made.allocations = allocationWatch().allocations;
    }
    close(ends.at(1));
    std::array<char, 256> buffer{};
    ssize_t count = 0;
    while ((count = read(ends.at(0), buffer.data(), buffer.size())) > 0) {
        made.line.append(buffer.data(), static_cast<std::size_t>(count));
    }
    close(ends.at(0));
    return made;
}

std::string reportedLine(int error) { return report(error).line; }

// A failure that sets no errno (a stream that fails without a system error)
// must not be reported as "Success".
TEST(WriteErrorLineTest, NamesNoReasonForErrnoZero) {
    EXPECT_EQ(Bytes(reportedLine(0)), Bytes("person: write error\n"));
}

// The reason is the C locale's text of strerror, for every number the C
// library knows and for those it does not.
TEST(WriteErrorLineTest, NamesTheSystemsReason) {
    std::vector<int> errors{std::numeric_limits<int>::min(), -1, std::numeric_limits<int>::max()};
    for (int error = 1; error < 256; ++error) {
        errors.push_back(error);
    }
    for (const int error : errors) {
        EXPECT_EQ(Bytes(reportedLine(error)),
                  Bytes(std::string("person: write error: ") + std::strerror(error) + "\n"))
            << "errno " << error;
    }
}

// Memory may be what ran out, so the line must need none: for a number that
// the C library names, and for one it does not (a sandbox's, or a driver's
// leaked ERESTARTSYS), whose text glibc's strerror would allocate.
struct WithoutMemoryCase {
    const char* name;
    int error;
    const char* line;
};

void PrintTo(const WithoutMemoryCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class WriteErrorLineMemoryTest : public testing::TestWithParam<WithoutMemoryCase> {};

TEST_P(WriteErrorLineMemoryTest, NeedsNoAllocation) {
    const Report made = report(GetParam().error);
    EXPECT_EQ(Bytes(made.line), Bytes(GetParam().line));
    EXPECT_EQ(made.allocations, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteErrorLineMemoryTest,
    testing::Values(
        WithoutMemoryCase{"Named", ENOSPC, "person: write error: No space left on device\n"},
        WithoutMemoryCase{"Unnamed4095", 4095, "person: write error: Unknown error 4095\n"},
        WithoutMemoryCase{"Unnamed512", 512, "person: write error: Unknown error 512\n"},
        WithoutMemoryCase{"Negative", -22, "person: write error: Unknown error -22\n"},
        WithoutMemoryCase{"Smallest", std::numeric_limits<int>::min(),
                          "person: write error: Unknown error -2147483648\n"}),
    caseName);

// Memory may be what ran out, so the reason must come from no translation
// lookup, which allocates: whatever locale the thread is in, it stays the C
// locale's text.
TEST(WriteErrorLineTest, NamesTheReasonUntranslatedInAnyLocale) {
    if (stopFor(Need::GermanLocale, germanLocaleMissing())) {
        return;
    }
    const locale_t locale = newLocale("de_DE.UTF-8");
    const std::string english = std::strerror(ENOSPC);
    const locale_t previous = uselocale(locale);
    const std::string line = reportedLine(ENOSPC);
    uselocale(previous);
    freelocale(locale);
    EXPECT_EQ(Bytes(line), Bytes("person: write error: " + english + "\n"));
}

}  // namespace
