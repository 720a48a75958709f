// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Unit tests of the Person record and of the write-error line. The program is one source file, so
// it is compiled in here with its entry point renamed out of gtest_main's way.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#define main personMain
#include "../main.cpp"
#undef main

namespace {

struct Fields {
    std::int32_t age;
    std::string firstName;
    std::string lastName;
    bool isAlive;
};

void expectValues(const Person& person, const Fields& expected) {
    EXPECT_EQ(person.getAge(), expected.age);
    EXPECT_EQ(person.getFirstName(), expected.firstName);
    EXPECT_EQ(person.getLastName(), expected.lastName);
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

TEST(PersonTest, NameAccessorsReturnIndependentCopies) {
    const Person person(18, "Buzz", "Lightyear", false);

    std::string first = person.getFirstName();
    const std::string secondFirst = person.getFirstName();
    EXPECT_EQ(first, secondFirst);
    first.at(0) = 'F';
    first += "!";
    EXPECT_EQ(secondFirst, "Buzz");

    std::string last = person.getLastName();
    const std::string secondLast = person.getLastName();
    EXPECT_EQ(last, secondLast);
    last.assign("Other");
    EXPECT_EQ(secondLast, "Lightyear");

    expectValues(person, {18, "Buzz", "Lightyear", false});
}

TEST(PersonTest, CopyAnswersTheSameValuesAndIsIndependent) {
    Person original(18, "Buzz", "Lightyear", false);
    const Person copy(original);
    expectValues(copy, {18, "Buzz", "Lightyear", false});

    original = Person();
    expectValues(copy, {18, "Buzz", "Lightyear", false});
}

TEST(PersonTest, AssignmentReplacesAllFourValues) {
    const Person source(18, "Buzz", "Lightyear", false);
    Person target;
    target = source;
    expectValues(target, {18, "Buzz", "Lightyear", false});

    target = Person(-1, "", "", true);
    expectValues(source, {18, "Buzz", "Lightyear", false});
    expectValues(target, {-1, "", "", true});
}

std::string_view text(const ErrorLine& line) { return {line.text.data(), line.size}; }

// A failure that sets no errno (a stream that fails without a system error)
// must not be reported as "Success".
TEST(WriteErrorLineTest, NamesNoReasonForErrnoZero) {
    EXPECT_EQ(text(writeErrorLine(0)), "person: write error\n");
}

// Every reason the C library has, and its texts for numbers it does not
// know, fits the fixed buffer whole.
TEST(WriteErrorLineTest, NamesTheSystemsReasonWhole) {
    std::vector<int> errors{std::numeric_limits<int>::min(), -1, std::numeric_limits<int>::max()};
    for (int error = 1; error < 256; ++error) {
        errors.push_back(error);
    }
    for (const int error : errors) {
        EXPECT_EQ(text(writeErrorLine(error)),
                  std::string("person: write error: ") + std::strerror(error) + "\n")
            << "errno " << error;
    }
}

}  // namespace
