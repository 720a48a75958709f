// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Rows made from the settings that shape the error line, so that each value
// of each meets each value of every other in some row; and the rule that
// gives a row's outcome from its settings, as the manual page states it.
#ifndef PERSON_TESTS_PAIRS_H
#define PERSON_TESTS_PAIRS_H

#include <optional>
#include <vector>

#include "conduct.h"

// What must come of a row: its lines, and its status, signal and error.
struct Expected {
    Lines lines = Lines::Both;
    int status = 0;
    int signal = 0;
    int error = 0;
    friend bool operator==(const Expected&, const Expected&) = default;
};

// The outcome of the row's settings by the rule, where the rule covers them:
// it leaves out file-size limits, whose outcome depends on the bytes.
std::optional<Expected> byTheRule(const Row& row);

// The row's own outcome, as it is written.
Expected expectedOf(const Row& row);

// Each way that standard output fails, meeting in pairs each kind of
// standard error, environment, argv[0] and user; each row's outcome by the
// rule.
std::vector<Row> pairedRows();

#endif
