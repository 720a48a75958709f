// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Starting the program: the child's set-up, the launch and its end, strace's
// command and the aim of the row's faults.
#ifndef PERSON_TESTS_START_H
#define PERSON_TESTS_START_H

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "conduct.h"
#include "strace_record.h"
#include "world.h"

// The file that a shell would find on the PATH, if any.
std::optional<std::string> onPath(const std::string& name);
std::vector<char*> pointers(std::vector<std::string>& strings);
// The wait status of a child, once it has ended; -1 where there is none.
int waitFor(pid_t child);
// Runs a command of the machine's with no input, output or environment, and
// says why it failed, if it did.
std::optional<std::string> failureOf(std::vector<std::string> command);

const std::optional<std::string>& stracePath();
// unshare's command that starts a program as process 1 of a new PID
// namespace; a user who is not root needs a user namespace for it, in which
// the user keeps its identity.
std::vector<std::string> asProcessOne();

// Everything that a run left to look at but its descriptors.
struct Outcome {
    int status = -1;
    std::string record;
    // The run's own IPC namespace, where it had one, and the user namespace
    // that owns it where the test does not run as root.
    Descriptor ipcNamespace;
    Descriptor userNamespace;
};

// Starts the program as the row says, in its world, recorded by strace with
// these options where the run is recorded, and waits for its end.
Outcome start(World& world, const Row& row, Run run, const std::string& program,
              const std::vector<std::string>& straceOptions);

// Whether a fault hits a call: the close of standard output, or a write to
// standard error.
bool hits(const Fault& fault, const Call& call);

// strace's options that inject a row's faults, aimed by the records of runs
// with the faults before each: a fault's call is the first of its kind that
// none of them took, counted as strace counts calls, among those of its
// name. strace gives one answer to the calls of a name, so faults that share
// a name are alike and take calls one after the other.
class Injections {
public:
    // Aims the fault; false if the run made no call that it hits.
    bool aim(const Fault& fault, const std::vector<Call>& calls);

    [[nodiscard]] std::vector<std::string> options() const;

private:
    struct Aim {
        std::string answer;
        std::ptrdiff_t first = 0;
        std::ptrdiff_t last = 0;
    };
    std::map<std::string, Aim> aims_;
};

#endif
