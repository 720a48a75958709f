// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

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

// The whole line is composed first so that it reaches standard error in one
// write and cannot interleave with other processes sharing it.
std::string writeErrorLine(int error) {
    std::string line = "person: write error";
    if (error != 0) {
        line += ": ";
        line += std::strerror(error);
    }
    line += '\n';
    return line;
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

    // A full disk or a closed descriptor must not pass for success; a failed
    // stream attempts no further writes, so errno still holds its error. Some
    // file systems report a lost write only at close, so standard output is
    // closed and checked too. Only the descriptor is closed: the runtime
    // still flushes std::cout, which now holds nothing, through stdout at exit.
    if (std::cout && close(STDOUT_FILENO) == 0) {
        return 0;
    }
    std::cerr << writeErrorLine(errno);
    return 1;
}
