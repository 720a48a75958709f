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

int main() {
    Person def;
    Person fav(18, "Buzz", "Lightyear", false);

    std::cout << "My name is " << def.getFirstName() << " " << def.getLastName() << " and I am "
              << def.getAge() << " years old, and I am "
              << (def.getIsAlive() ? "alive!." : "not alive.") << std::endl;
    std::cout << "My name is " << fav.getFirstName() << " " << fav.getLastName() << " and I am "
              << fav.getAge() << " years old, and I am "
              << (fav.getIsAlive() ? "alive!." : "not alive.") << std::endl;

    // A full disk or a closed descriptor must not pass for success. Once the
    // stream has failed it attempts no further writes, so errno still holds
    // the failed write's error.
    if (!std::cout) {
        const int writeError = errno;
        std::cerr << "person: write error: " << std::strerror(writeError) << std::endl;
        return 1;
    }
    return 0;
}
