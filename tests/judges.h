// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The judges of a run: what must come of it, compared with what came.
#ifndef PERSON_TESTS_JUDGES_H
#define PERSON_TESTS_JUDGES_H

#include <string>
#include <vector>

#include "conduct.h"
#include "start.h"
#include "strace_record.h"
#include "world.h"

// Where a run's calls come, for the reader of strace's record.
Context contextOf(const Row& row, const std::string& program);

// Each fault fired, on the first call of its kind after the faults before it.
void expectFaultsHit(const Row& row, const std::vector<Call>& calls);

// Compares all that the run of a program did with what the row expects; a
// recorded run may also make what the reference program made.
void judge(const Row& row, Run run, World& world, const std::string& program,
           const Outcome& outcome, const Learnt& learnt);

#endif
