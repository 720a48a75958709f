// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

#include "namespaces.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "start.h"
#include "world.h"

namespace {

bool writeFile(const char* path, const std::string& text) {
    const int file = openFile(path, O_WRONLY);
    const bool written =
        file >= 0 && write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const int error = errno;
    close(file);
    errno = error;
    return written;
}

// A folder that anyone may make files in, as /tmp and /dev/shm are.
void makeSharedFolder(const std::string& path) {
    std::filesystem::create_directory(path);
    constexpr mode_t everyone = S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO;
    chmod(path.c_str(), everyone);
}

}  // namespace

bool unshareKeepingIdentity(int kinds) {
    if (geteuid() == 0) {
        return unshare(kinds) == 0;
    }
    const std::string user = std::to_string(geteuid());
    const std::string group = std::to_string(getegid());
    return unshare(CLONE_NEWUSER | kinds) == 0 && writeFile("/proc/self/setgroups", "deny") &&
           writeFile("/proc/self/uid_map", user + " " + user + " 1") &&
           writeFile("/proc/self/gid_map", group + " " + group + " 1");
}

Isolation isolationIn(const std::string& scratch, const std::vector<std::string>& paths) {
    Isolation isolation{.temporary = scratch + "/tmp", .sharedMemory = {}, .kept = {}};
    makeSharedFolder(isolation.temporary);
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) {
        isolation.sharedMemory = scratch + "/shm";
        makeSharedFolder(isolation.sharedMemory);
    }
    const std::filesystem::path tmp = std::filesystem::weakly_canonical("/tmp", error);
    for (const std::string& path : paths) {
        const std::filesystem::path within =
            std::filesystem::weakly_canonical(std::filesystem::absolute(path), error)
                .lexically_relative(tmp);
        if (within.empty() || *within.begin() == ".." || *within.begin() == ".") {
            continue;
        }
        const std::string entry = within.begin()->string();
        if (std::ranges::find(isolation.kept, entry) != isolation.kept.end()) {
            continue;
        }
        // Its mount point, of its kind.
        const std::string point = isolation.temporary + "/" + entry;
        if (std::filesystem::is_directory(tmp / entry, error)) {
            std::filesystem::create_directory(point, error);
        } else {
            std::ofstream{point};
        }
        isolation.kept.push_back(entry);
    }
    return isolation;
}

bool isolate(const Isolation& isolation) {
    // Nothing mounted here reaches the machine's own namespace.
    if (!unshareKeepingIdentity(CLONE_NEWNS | CLONE_NEWIPC) ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    for (const std::string& entry : isolation.kept) {
        const std::string original = "/tmp/" + entry;
        const std::string point = isolation.temporary + "/" + entry;
        if (mount(original.c_str(), point.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
            return false;
        }
    }
    return mount(isolation.temporary.c_str(), "/tmp", nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
           (isolation.sharedMemory.empty() ||
            mount(isolation.sharedMemory.c_str(), "/dev/shm", nullptr, MS_BIND, nullptr) == 0);
}

std::vector<std::string> ipcObjectsIn(int ipcNamespace, int userNamespace) {
    std::array<int, 2> listing{-1, -1};
    if (pipe2(listing.data(), O_CLOEXEC) != 0) {
        return {lastError("pipe2")};
    }
    // A child of the test's enters the namespace, which the test cannot
    // leave again where it is not root.
    const pid_t child = fork();
    if (child == 0) {
        std::string text;
        // Its POSIX message queues are seen where its own file system of
        // them is mounted, here over /tmp, in a mount namespace of the
        // child's.
        if ((userNamespace >= 0 && setns(userNamespace, CLONE_NEWUSER) != 0) ||
            setns(ipcNamespace, CLONE_NEWIPC) != 0 || unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("mqueue", "/tmp", "mqueue", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
            text = lastError("cannot enter the run's IPC namespace") + "\n";
        } else {
            for (const char* kind : {"shm", "msg", "sem"}) {
                std::ifstream list(std::string("/proc/sysvipc/") + kind);
                std::string line;
                std::getline(list, line);  // the heading
                while (std::getline(list, line)) {
                    text.append(kind).append(":").append(line).append("\n");
                }
            }
            for (const std::string& queue : entries("/tmp")) {
                text.append("mqueue:").append(queue).append("\n");
            }
        }
        [[maybe_unused]] const ssize_t written = write(listing.at(1), text.data(), text.size());
        _exit(0);
    }
    close(listing.at(1));
    const Descriptor reader(listing.at(0));
    std::vector<std::string> objects;
    std::string text;
    for (const std::string& piece : readAll(reader.get(), Clock::now() + patience)) {
        text += piece;
    }
    waitFor(child);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        objects.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return objects;
}

int openOnFullFileSystem(const std::string& mountPoint) {
    std::filesystem::create_directory(mountPoint);
    std::array<int, 2> handshake{-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handshake.data()) != 0) {
        return -1;
    }
    const std::string file = mountPoint + "/file";
    const pid_t helper = fork();
    if (helper == 0) {
        close(handshake.at(0));
        // The smallest file system, of one page, filled by whole pages, so
        // that no write finds room in a page begun.
        const long page = sysconf(_SC_PAGESIZE);
        const std::string pages(static_cast<std::size_t>(page), 'x');
        if (!unshareKeepingIdentity(CLONE_NEWNS) ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("person-test", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                  "size=1,mode=0755") != 0) {
            _exit(1);
        }
        const int filled = openFile(file, O_WRONLY | O_CREAT, 0666);
        while (write(filled, pages.data(), pages.size()) > 0) {
        }
        char done = 0;
        if (errno != ENOSPC || write(handshake.at(1), &done, 1) != 1) {
            _exit(1);
        }
        static_cast<void>(read(handshake.at(1), &done, 1));
        _exit(0);
    }
    close(handshake.at(1));
    char done = 0;
    int opened = -1;
    if (read(handshake.at(0), &done, 1) == 1) {
        // The helper's mount namespace, seen through its root.
        opened = openFile("/proc/" + std::to_string(helper) + "/root" + file, O_WRONLY | O_APPEND);
    }
    [[maybe_unused]] const ssize_t said = write(handshake.at(0), &done, 1);
    close(handshake.at(0));
    waitFor(helper);
    return opened;
}

const std::optional<std::string>& namespacesMissing() {
    static const std::optional<std::string> why = []() -> std::optional<std::string> {
        const Scratch scratch;
        const Isolation isolation = isolationIn(scratch / "", {scratch / ""});
        std::array<int, 2> report{-1, -1};
        if (pipe2(report.data(), O_CLOEXEC) != 0) {
            return lastError("pipe2");
        }
        const pid_t child = fork();
        if (child == 0) {
            int error = 0;
            if (!isolate(isolation)) {
                error = errno;
            }
            [[maybe_unused]] const ssize_t said = write(report.at(1), &error, sizeof error);
            _exit(0);
        }
        close(report.at(1));
        int error = EINVAL;
        const bool said = read(report.at(0), &error, sizeof error) == sizeof error;
        close(report.at(0));
        waitFor(child);
        if (said && error == 0) {
            return std::nullopt;
        }
        return std::string(
                   "a run gets no mount and IPC namespaces of its own here (in a chroot, "
                   "whose root is no mount point, or for an ordinary user in a "
                   "container, who gets no user namespace): ") +
               std::strerror(error);
    }();
    return why;
}
