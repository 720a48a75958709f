// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

class Person {
    std::int32_t age;
    std::string firstName;
    std::string lastName;
    bool isAlive;

public:
    Person() {
        age = 0;
        firstName = "John";
        lastName = "Doe";
        isAlive = true;
    }

    Person(std::int32_t _age, std::string _firstName, std::string _lastName, bool _isAlive) {
        age = _age;
        firstName = _firstName;
        lastName = _lastName;
        isAlive = _isAlive;
    }

    [[nodiscard]] std::int32_t getAge() const { return age; }

    [[nodiscard]] std::string getFirstName() const { return firstName; }

    [[nodiscard]] std::string getLastName() const { return lastName; }

    [[nodiscard]] bool getIsAlive() const { return isAlive; }
};

namespace {

// The report of a failed write, composed in place: memory may be what ran
// out, so the line is built without allocating.
struct ErrorLine {
    // glibc's longest reason is 49 bytes; a longer one is cut.
    std::array<char, 128> text;
    std::size_t size;
};

ErrorLine writeErrorLine(int error) {
    ErrorLine line{};
    // The last byte is kept for the newline.
    const auto append = [&line](std::string_view piece) {
        line.size += piece.copy(&line.text.at(line.size), line.text.size() - 1 - line.size);
    };
    append("person: write error");
    if (error != 0) {
        append(": ");
        append(std::strerror(error));
    }
    line.text.at(line.size) = '\n';
    ++line.size;
    return line;
}

// Takes errno as soon as standard output is seen to have failed, before
// later calls into the stream or the C library can change it.
void noteFailure(std::optional<int>& failure) {
    if (!failure && !std::cout) {
        failure = errno;
    }
}

}  // namespace

int main() {
    const Person def;
    const Person fav(18, "Buzz", "Lightyear", false);

    // errno where standard output first failed. It is cleared before each
    // line, so a stream that fails without a system error gives no stale reason.
    std::optional<int> failure;

    errno = 0;
    std::cout << "My name is " << def.getFirstName() << " " << def.getLastName() << " and I am "
              << def.getAge() << " years old, and I am "
              << (def.getIsAlive() ? "alive!." : "not alive.") << std::endl;
    noteFailure(failure);
    errno = 0;
    std::cout << "My name is " << fav.getFirstName() << " " << fav.getLastName() << " and I am "
              << fav.getAge() << " years old, and I am "
              << (fav.getIsAlive() ? "alive!." : "not alive.") << std::endl;
    noteFailure(failure);

    // A full disk or a closed descriptor must not pass for success. Some file
    // systems report a lost write only at close, so standard output is
    // flushed, whatever ended the last line, then closed and checked. Only the
    // descriptor is closed: the runtime still flushes std::cout, which now
    // holds nothing, through stdout at exit.
    if (!failure) {
        errno = 0;
        std::cout.flush();
        noteFailure(failure);
    }
    if (!failure && close(STDOUT_FILENO) != 0) {
        failure = errno;
    }
    if (!failure) {
        return 0;
    }
    // One write, so that the line cannot interleave with other writers of
    // standard error. If it fails too, nothing is left to report that on.
    const ErrorLine line = writeErrorLine(*failure);
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.text.data(), line.size);
    return 1;
}
