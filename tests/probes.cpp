// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

#include "probes.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill is POSIX's, not C++'s
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): posix_openpt is POSIX, not C++
#include <sys/ptrace.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "conduct.h"
#include "namespaces.h"
#include "needs.h"
#include "sanitizers.h"
#include "start.h"
#include "world.h"

namespace {

// ptrace is variadic.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
void traceMe() { ptrace(PTRACE_TRACEME, 0, nullptr, nullptr); }

// Why no reference program linked as the program is can be had, if none can.
std::optional<std::string> referenceMissing(const Program& program) {
    if (!referenceFor(program).empty()) {
        return std::nullopt;
    }
    return program.path +
           " is linked statically, and a static C++ program does not link here, to learn its "
           "start-up from (the static C and C++ libraries are missing)";
}

std::optional<std::string> sanitizerInForce() {
    if (builtWithAddressSanitizer) {
        return "it carries AddressSanitizer's runtime, which makes calls of its own and reserves "
               "far more address space than any limit leaves";
    }
    return std::nullopt;
}

std::optional<std::string> terminalMissing() {
    static const std::optional<std::string> why = []() -> std::optional<std::string> {
        const Descriptor controller(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (controller.get() < 0) {
            return lastError("posix_openpt");
        }
        return std::nullopt;
    }();
    return why;
}

std::optional<std::string> straceMissing() {
    static const std::optional<std::string> why = []() -> std::optional<std::string> {
        if (!stracePath()) {
            return "strace is not on the PATH (Debian's strace package gives it)";
        }
        if (auto failed =
                failureOf({stracePath().value(), "-qq", "-o", "/dev/null", "--", "/bin/true"})) {
            return "strace cannot trace here: " + *failed;
        }
        return std::nullopt;
    }();
    return why;
}

std::optional<std::string> pidNamespaceMissing() {
    static const std::optional<std::string> why = []() -> std::optional<std::string> {
        std::vector<std::string> command = asProcessOne();
        command.emplace_back("/bin/true");
        if (auto failed = failureOf(command)) {
            return "this user gets no PID namespace here (in a chroot or a container, an "
                   "ordinary user gets no user namespace): " +
                   *failed;
        }
        return std::nullopt;
    }();
    return why;
}

// Why nobody, whom root starts the program as for an ordinary user, cannot
// run the program and its reference from their folders, nor reach the
// scratch folders, if it cannot; root's own folders may be closed to others.
std::optional<std::string> otherUserMissing(const Program& program) {
    if (geteuid() != 0) {
        return std::nullopt;  // the tests run as an ordinary user already
    }
    static std::map<std::string, std::optional<std::string>> learnt;
    if (const auto known = learnt.find(program.path); known != learnt.end()) {
        return known->second;
    }
    const char* base = std::getenv("TMPDIR");
    const std::string scratch = base != nullptr && *base != '\0' ? base : "/tmp";
    const std::string reference = referenceFor(program);
    const pid_t child = fork();
    if (child == 0) {
        const bool reaches = setgroups(0, nullptr) == 0 && setgid(nobody) == 0 &&
                             setuid(nobody) == 0 && access(program.path.c_str(), X_OK) == 0 &&
                             (reference.empty() || access(reference.c_str(), X_OK) == 0) &&
                             access(scratch.c_str(), X_OK) == 0;
        _exit(reaches ? 0 : 1);
    }
    const int status = waitFor(child);
    std::optional<std::string> why;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "nobody cannot run " + program.path + " or reach " + scratch +
              ": a folder on the way is closed to other users";
    }
    return learnt.emplace(program.path, why).first->second;
}

// Why the test cannot open a file of its own in /proc for writing, if it
// cannot.
std::optional<std::string> writableProcMissing(const char* path) {
    const Descriptor file(openFile(path, O_WRONLY));
    if (file.get() >= 0) {
        return std::nullopt;
    }
    const int error = errno;
    std::string why = lastError("cannot open " + std::string(path) + " for writing");
    if (error == EROFS) {
        return why + ": /proc is mounted read-only here, as mmdebstrap mounts it in a chroot";
    }
    return why;
}

std::optional<std::string> preloadMissing(const Program& program) {
    if (!program.withoutMemory.empty()) {
        return std::nullopt;
    }
    if (builtWithAddressSanitizer) {
        return "AddressSanitizer refuses to run behind a preloaded library";
    }
    const Executable& executable = executableOf(program.path);
    if (executable.notNative) {
        return executable.notNative;
    }
    if (!executable.dynamic) {
        return program.path + " is statically linked, so no library can be preloaded into it";
    }
    return std::nullopt;
}

}  // namespace

const Executable& executableOf(const std::string& program) {
    static std::map<std::string, Executable> learnt;
    if (const auto known = learnt.find(program); known != learnt.end()) {
        return known->second;
    }
    const Executable executable = [&] {
        Executable seen;
        std::vector<std::string> command{program};
        std::vector<char*> argv = pointers(command);
        const pid_t child = fork();
        if (child == 0) {
            traceMe();
            const std::array<char*, 1> noEnvironment{nullptr};
            execve(argv.front(), argv.data(), noEnvironment.data());
            _exit(1);
        }
        const int status = waitFor(child);
        if (!WIFSTOPPED(status)) {
            seen.notNative = "ptrace cannot stop it as it starts, to see what runs it";
            return seen;
        }
        std::error_code error;
        const std::filesystem::path process = "/proc/" + std::to_string(child);
        const std::filesystem::path running = std::filesystem::read_symlink(process / "exe", error);
        std::ifstream maps(process / "maps");
        for (std::string line; std::getline(maps, line);) {
            const std::size_t path = line.find('/');
            seen.dynamic =
                seen.dynamic || (path != std::string::npos && line.substr(path) != running);
        }
        kill(child, SIGKILL);
        waitFor(child);
        if (running != std::filesystem::canonical(program, error)) {
            seen.notNative = program + " is run by " + running.string() +
                             ", a script's interpreter or an emulator";
        }
        return seen;
    }();
    return learnt.emplace(program, executable).first->second;
}

std::string referenceFor(const Program& program) {
    if (executableOf(program.path).dynamic) {
#ifdef DYNAMIC_REFERENCE
        return DYNAMIC_REFERENCE;
#endif
    } else {
#ifdef STATIC_REFERENCE
        return STATIC_REFERENCE;
#endif
    }
    return {};
}

bool isTerminal(Stream stream) { return streamKind(stream).opening == StreamKind::Terminal; }
bool hasSlowReader(Stream stream) { return streamKind(stream).slowReader; }
// The first of the streams' devices in /proc, if any.
const char* inProc(const std::array<Stream, 4>& streams) {
    for (const Stream stream : streams) {
        const char* device = streamKind(stream).device;
        if (device != nullptr && std::string_view(device).starts_with("/proc/")) {
            return device;
        }
    }
    return nullptr;
}

bool stopForNeeds(const Row& row, Run run, const Program& program) {
    // A limit on the stack or the address space is the program's own, as
    // given, only where nothing runs beside it in its process.
    const bool limited = row.stackLimit || row.addressSpaceLimit;
    const std::array<Stream, 4> streams{row.in, row.out, row.err, row.three};
    const bool terminal = std::ranges::any_of(streams, isTerminal);
    const bool fullFileSystem = std::ranges::any_of(streams, [](Stream stream) {
        return streamKind(stream).opening == StreamKind::FullFileSystem;
    });
    const bool recorded = run == Run::Traced;
    // A slow reader learns from /proc which call the program waits in; under
    // an emulator, /proc shows the emulator's own.
    const bool slowReader = std::ranges::any_of(streams, hasSlowReader);
    const char* proc = inProc(streams);
    return (row.environment == Environment::German &&
            stopFor(Need::GermanLocale, germanLocaleMissing())) ||
           (terminal && stopFor(Need::Terminal, terminalMissing())) ||
           (fullFileSystem && stopFor(Need::Namespaces, namespacesMissing())) ||
           (row.processOne && stopFor(Need::PidNamespace, pidNamespaceMissing())) ||
           ((row.processOne || recorded || limited || slowReader) &&
            stopFor(Need::Native, executableOf(program.path).notNative)) ||
           ((recorded || limited) && stopFor(Need::Unsanitized, sanitizerInForce())) ||
           (recorded && stopFor(Need::Strace, straceMissing())) ||
           (recorded && stopFor(Need::StaticLink, referenceMissing(program))) ||
           (row.noMemory && stopFor(Need::Preload, preloadMissing(program))) ||
           (row.ordinaryUser && stopFor(Need::OtherUser, otherUserMissing(program))) ||
           (proc != nullptr && stopFor(Need::WritableProc, writableProcMissing(proc)));
}
