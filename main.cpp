// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT
#include <string.h>  // NOLINT(modernize-deprecated-headers): strerrordesc_np is GNU, not C++
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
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

// The C locale's text for an error. Memory may be what ran out, so where the
// C library offers it, the text is taken from a table, with no translation
// lookup (which allocates). strerror gives the rest, and numbers that no
// failed write gives.
const char* reason(int error) {
// Every C library header says which C library it is.
// NOLINTNEXTLINE(misc-include-cleaner)
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    if (const char* description = strerrordesc_np(error)) {
        return description;
    }
#endif
    return std::strerror(error);
}

// "person: write error: REASON", or without the reason where errno was 0,
// in one system call, so that the line cannot interleave with other writers
// of the descriptor. If that fails too, nothing is left to report it on.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a descriptor, then an errno
void reportWriteError(int descriptor, int error) {
    const auto piece = [](std::string_view text) {
        // writev only reads the pieces.
        return iovec{const_cast<char*>(text.data()), text.size()};  // NOLINT(*-const-cast)
    };
    const std::array<iovec, 4> line{piece("person: write error"), piece(error != 0 ? ": " : ""),
                                    piece(error != 0 ? reason(error) : ""), piece("\n")};
    [[maybe_unused]] const ssize_t written = writev(descriptor, line.data(), line.size());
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
    // file systems report a lost write only at close: so the stream's state
    // is checked, then the descriptor is closed and checked too. A failed
    // stream writes nothing more, so errno still says why it failed. Only the
    // descriptor is closed: the runtime flushes stdout at exit, with nothing
    // left in it after a good run.
    if (!std::cout || close(STDOUT_FILENO) != 0) {
        reportWriteError(STDERR_FILENO, errno);
        return 1;
    }
    return 0;
}
