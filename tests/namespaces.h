// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Mount and IPC namespaces of a run's own: its /tmp and /dev/shm are folders
// of the run's, and its System V IPC objects its own, so that what the
// program leaves there is seen, and what other programs leave is not.
#ifndef PERSON_TESTS_NAMESPACES_H
#define PERSON_TESTS_NAMESPACES_H

#include <optional>
#include <string>
#include <vector>

// In a child: enters new namespaces of these kinds (CLONE_NEWNS, ...); a
// user who is not root enters a user namespace first, in which the user
// keeps its identity. False, with errno set, where it cannot.
bool unshareKeepingIdentity(int kinds);

// What a run sees as /tmp and /dev/shm.
struct Isolation {
    std::string temporary;     // the folder that is its /tmp
    std::string sharedMemory;  // the folder that is its /dev/shm; "" where there is none
    // The entries of /tmp that it still reaches as they are, as its own
    // folders and the build tree may be there.
    std::vector<std::string> kept;
};

// Makes the folders in `scratch` for a run that must still reach `paths`.
Isolation isolationIn(const std::string& scratch, const std::vector<std::string>& paths);

// In the child: enters mount and IPC namespaces, in which /tmp and /dev/shm
// are the isolation's folders. False, with errno set, where it cannot.
bool isolate(const Isolation& isolation);

// The IPC objects that the IPC namespace holds: System V's, each as
// /proc/sysvipc lists it, and POSIX message queues, by name. It is entered
// through the user namespace that owns it, where that is not the test's
// own (-1 where it is).
std::vector<std::string> ipcObjectsIn(int ipcNamespace, int userNamespace);

// A file that fills a small file system of its own, opened for appending as
// `>> FILE` opens it: the file system is mounted at `mountPoint` in a
// mount namespace of a helper's, which ends before the program starts, and
// lives on while the descriptor is open. -1 where it cannot be made.
int openOnFullFileSystem(const std::string& mountPoint);

// Why a run here gets no namespaces of its own, if it does not.
const std::optional<std::string>& namespacesMissing();

#endif
