// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// What both test programs' tables of cases need: a test named after its
// case, and bytes shown so that no text the program wrote reaches the test
// runner as it is. CTest reads a GoogleTest case's output for its verdict (a
// "[  SKIPPED ]" there marks it skipped), so every byte outside printable
// ASCII, and every bracket, is shown as an escape.
#ifndef PERSON_TESTS_CASES_H
#define PERSON_TESTS_CASES_H

#include <array>
#include <ostream>
#include <string>
#include <utility>

// Names a test after its case in a table of cases.
constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

// Bytes compared as they are and printed escaped.
struct Bytes {
    std::string text;

    Bytes(std::string bytes) : text(std::move(bytes)) {}  // NOLINT(*-explicit-*): a view of text
    Bytes(const char* bytes) : text(bytes) {}             // NOLINT(*-explicit-*): a view of text
    friend bool operator==(const Bytes& left, const Bytes& right) {
        return left.text == right.text;
    }
    friend bool operator!=(const Bytes& left, const Bytes& right) { return !(left == right); }
};

inline void PrintTo(const Bytes& bytes, std::ostream* stream) {
    constexpr std::array<char, 16> digits{'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    *stream << '"';
    for (const char character : bytes.text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte == '\n') {
            *stream << "\\n";
        } else if (byte < ' ' || byte > '~' || byte == '[' || byte == ']' || byte == '\\' ||
                   byte == '"') {
            constexpr unsigned int nibble = 4;
            *stream << "\\x" << digits.at(byte >> nibble) << digits.at(byte & 0xfU);
        } else {
            *stream << character;
        }
    }
    *stream << '"';
}

#endif
