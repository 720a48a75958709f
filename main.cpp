// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT
#include <string.h>  // NOLINT(modernize-deprecated-headers): strerrordesc_np is GNU, not C++
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <iterator>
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

// Room for glibc's text of a number it has no name for, "Unknown error
// -2147483648" at the longest.
using UnknownErrorText = std::array<char, 32>;

// The C locale's text for an error, made without memory, since memory may be
// what ran out. The text comes from the C library's table, which no
// translation lookup touches. For a number that the table lacks, glibc's
// strerror would allocate its text, "Unknown error N"; the same text is
// written here into the caller's room instead.
std::string_view reason(int error, UnknownErrorText& room) {
// strerrordesc_np is glibc's, from 2.32, and <string.h> defines __GLIBC__ on
// glibc alone. Another C library's strerror is the fallback.
// NOLINTNEXTLINE(misc-include-cleaner)
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    if (const char* description = strerrordesc_np(error)) {
        return description;
    }
#else
    if (const char* description = std::strerror(error)) {
        return description;
    }
#endif
    constexpr std::string_view unknown = "Unknown error ";
    char* const digits = std::copy(unknown.begin(), unknown.end(), room.data());
    const std::to_chars_result end = std::to_chars(
        digits, std::next(room.data(), static_cast<std::ptrdiff_t>(room.size())), error);
    return {room.data(), static_cast<std::size_t>(std::distance(room.data(), end.ptr))};
}

// "person: write error: REASON", or without the reason where errno was 0.
// The line goes in one system call where the descriptor takes it whole, so
// that it cannot interleave with other writers of the descriptor; after a
// short or interrupted write the rest follows. If writing fails, nothing is
// left to report it on.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a descriptor, then an errno
void reportWriteError(int descriptor, int error) {
    UnknownErrorText room{};
    std::array<std::string_view, 4> rest{"person: write error", error != 0 ? ": " : "",
                                         error != 0 ? reason(error, room) : "", "\n"};
    for (;;) {
        std::array<iovec, rest.size()> pieces{};
        int count = 0;
        for (const std::string_view piece : rest) {
            if (!piece.empty()) {
                // writev only reads the pieces.
                pieces.at(static_cast<std::size_t>(count++)) =
                    iovec{const_cast<char*>(piece.data()), piece.size()};  // NOLINT(*-const-cast)
            }
        }
        if (count == 0) {
            return;
        }
        const ssize_t written = writev(descriptor, pieces.data(), count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        auto done = static_cast<std::size_t>(written);
        for (std::string_view& piece : rest) {
            const std::size_t taken = std::min(done, piece.size());
            piece.remove_prefix(taken);
            done -= taken;
        }
    }
}

}  // namespace

int main() {
    const Person def;
    const Person fav(18, "Buzz", "Lightyear", false);

    std::cout << "My name is " << def.getFirstName() << " " << def.getLastName() << " and I am "
              << def.getAge() << " years old, and I am "
              << (def.getIsAlive() ? "alive!." : "not alive.") << std::endl;
    std::cout << "My name is " << fav.getFirstName() << " " << fav.getLastName() << " and I am "
              << fav.getAge() << " years old, and I am "
              << (fav.getIsAlive() ? "alive!." : "not alive.") << std::endl;

    // A full disk or a closed descriptor must not pass for success, and some
    // file systems report a lost write only at close: so the stream is
    // flushed and its state checked, whatever ended the lines, then the
    // descriptor is closed and checked too. A failed stream writes nothing
    // more, so errno still says why it failed. Only the descriptor is closed:
    // the runtime flushes stdout at exit, with nothing left in it by then.
    if (!std::cout.flush() || close(STDOUT_FILENO) != 0) {
        reportWriteError(STDERR_FILENO, errno);
        return 1;
    }
    return 0;
}
