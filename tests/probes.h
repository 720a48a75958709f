// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// What the machine gives the rows, each probed once, and whether a row's
// needs are met there.
#ifndef PERSON_TESTS_PROBES_H
#define PERSON_TESTS_PROBES_H

#include <optional>
#include <string>

#include "conduct.h"

// What the kernel makes of a program, seen where ptrace stops it as it
// starts: whether the kernel runs it itself, or an interpreter or emulator
// that its first bytes name; and whether the dynamic loader comes with it.
struct Executable {
    std::optional<std::string> notNative;  // why not
    bool dynamic = false;
};

// What the kernel makes of a program, learnt once for each.
const Executable& executableOf(const std::string& program);

// The reference program linked as a program is, whose start-up is the C
// library's; "" where none is built here.
std::string referenceFor(const Program& program);

// Whether the run must stop for want of what it needs, each need the need of
// a setting.
bool stopForNeeds(const Row& row, Run run, const Program& program);

#endif
