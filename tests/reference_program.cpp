// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The least C++ program that writes through std::cout, linked as the program
// under test is. What it does before it first looks at standard output is
// the C library's start-up, which the process tests learn from it: the
// start-up differs between C library versions, link modes and processors.
#include <iostream>

int main() { std::cout << "reference" << std::endl; }
