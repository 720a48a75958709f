// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

#include "start.h"
#include "conduct.h"
#include "namespaces.h"
#include "strace_record.h"
#include "world.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <linux/prctl.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX signal sets are not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): the wait status macros are POSIX, not C++
#include <sys/poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// prctl is variadic.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
bool takeOrphans() { return prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }

// What the program is started with, prepared before the fork.
struct Exec {
    std::string path;
    std::vector<std::string> argv;
    std::vector<std::string> env;
    std::array<int, programDescriptors> descriptors{-1, -1, -1, -1, -1};
    int controllingTerminal = -1;        // the program's descriptor of its terminal
    std::string folder;                  // its working directory
    std::optional<Isolation> isolation;  // its own /tmp, /dev/shm and IPC objects
};

// In the child: the row's limits, and its user.
void limitAndBecomeTheUser(const Row& row, int report) {
    // No core file, as Debian's users have none: the soft limit at 0.
    rlimit limit{};
    getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &limit);
    if (row.fileSizeLimit) {
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = *row.fileSizeLimit;
        limit.rlim_max = row.softLimitOnly ? limit.rlim_max : limit.rlim_cur;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    for (const auto& [resource, bytes] :
         {std::pair{RLIMIT_STACK, row.stackLimit}, std::pair{RLIMIT_AS, row.addressSpaceLimit}}) {
        if (bytes) {
            limit = {.rlim_cur = *bytes, .rlim_max = *bytes};
            setrlimit(resource, &limit);
        }
    }
    // Root becomes nobody, who owns the run's folders.
    if (row.ordinaryUser && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) {
        const int error = errno;
        [[maybe_unused]] const ssize_t said = write(report, &error, sizeof error);
        _exit(1);
    }
}

// In the child: the row's descriptors and settings, and nothing of the
// test's, then the program. Says on `report` why it cannot start.
[[noreturn]] void setUpAndExec(const Row& row, const Exec& exec, char* const* argv,
                               char* const* envp, int report) {
    constexpr int outOfTheWay = 10;
    report = copyAbove(report, outOfTheWay);
    std::array<int, programDescriptors> moved{};
    for (std::size_t target = 0; target < moved.size(); ++target) {
        const int from = exec.descriptors.at(target);
        moved.at(target) = from < 0 ? -1 : copyAbove(from, outOfTheWay);
    }
    for (int target = 0; target < programDescriptors; ++target) {
        const int from = moved.at(static_cast<std::size_t>(target));
        if (from >= 0) {
            dup2(from, target);
        } else {
            close(target);
        }
    }
    // Every other descriptor closes as the program starts.
    if (close_range(programDescriptors, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        constexpr int many = 1024;
        for (int descriptor = programDescriptors; descriptor < many; ++descriptor) {
            closeOnStart(descriptor);
        }
    }
    for (int number = 1; number < NSIG; ++number) {
        const bool ignored =
            std::ranges::find(row.ignoredSignals, number) != row.ignoredSignals.end();
        static_cast<void>(signal(number, ignored ? SIG_IGN : SIG_DFL));
    }
    sigset_t none{};
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A session of its own, with no terminal but the row's.
    setsid();
    if (exec.controllingTerminal >= 0) {
        control(exec.controllingTerminal, TIOCSCTTY, nullptr);
    }
    umask(row.umask);
    limitAndBecomeTheUser(row, report);
    if (chdir(exec.folder.c_str()) == 0 &&
        (!row.workingDirectoryRemoved || rmdir(exec.folder.c_str()) == 0)) {
        execve(exec.path.c_str(), argv, envp);
    }
    // Nothing is left to say it on if this fails.
    const int error = errno;
    [[maybe_unused]] const ssize_t said = write(report, &error, sizeof error);
    _exit(1);
}

// What /proc says of a process after its name: its state, its parent, and
// the rest.
std::istringstream statusOf(const std::filesystem::path& process) {
    const std::string stat = fileContents(process / "stat");
    // "PID (NAME) STATE PARENT ...", where NAME may hold anything.
    return std::istringstream(stat.substr(std::min(stat.rfind(')') + 1, stat.size())));
}

// A process's children, as /proc gives each process's parent.
std::vector<pid_t> children(pid_t parent = getpid()) {
    std::vector<pid_t> found;
    const std::string parentId = std::to_string(parent);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::istringstream fields = statusOf(entry.path());
        std::string state;
        std::string ppid;
        if (fields >> state >> ppid && ppid == parentId) {
            found.push_back(std::stoi(pid));
        }
    }
    return found;
}

// The child and every process that it started, such as strace's tracee.
std::vector<pid_t> family(pid_t child) {
    std::vector<pid_t> processes{child};
    for (std::size_t next = 0; next < processes.size(); ++next) {
        const std::vector<pid_t> started = children(processes.at(next));
        processes.insert(processes.end(), started.begin(), started.end());
    }
    return processes;
}

// Whether a process sleeps in a write to `descriptor`: asleep before and
// after its call is read, not stopped for strace at the call's entry or exit.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a process, then a descriptor
bool waitsInWrite(pid_t process, int descriptor) {
    const std::filesystem::path proc = "/proc/" + std::to_string(process);
    const auto asleep = [&] {
        std::string state;
        return statusOf(proc) >> state && state == "S";
    };
    // "NUMBER FIRST-ARGUMENT ...", or "running".
    long number = -1;
    std::string first;
    return asleep() && std::istringstream(fileContents(proc / "syscall")) >> number >> first &&
           (number == SYS_write || number == SYS_writev) &&
           std::strtol(first.c_str(), nullptr, 0) == descriptor && asleep();
}

// A slow reader reads what its channel held once the program, the child or
// a process that it started, waits in its write there.
void readWhereItWaits(World& world, pid_t child) {
    std::vector<std::size_t> waiting;
    for (std::size_t target = 0; target < world.channels.size(); ++target) {
        const Channel& end = world.channels.at(target);
        if (streamKind(end.stream).slowReader && !end.readOut) {
            waiting.push_back(target);
        }
    }
    if (waiting.empty()) {
        return;
    }
    const std::vector<pid_t> processes = family(child);
    for (const std::size_t target : waiting) {
        if (std::ranges::any_of(processes, [&](pid_t process) {
                return waitsInWrite(process, static_cast<int>(target));
            })) {
            readOut(world.channels.at(target));
        }
    }
}

// Reads what strace has written of its record, waiting a moment at most,
// and closes the record at its end.
void readRecord(Descriptor& record, std::string& text) {
    constexpr int tick = 2;
    pollfd ready{.fd = record.get(), .events = POLLIN, .revents = 0};
    if (poll(&ready, record.get() >= 0 ? 1 : 0, tick) <= 0) {
        return;
    }
    std::array<char, 65536> buffer{};
    const ssize_t bytes = read(record.get(), buffer.data(), buffer.size());
    if (bytes > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(bytes));
    } else if (bytes == 0 || errno != EINTR) {
        record.reset();
    }
}

// Makes the test the parent of what its runs leave running, once their
// parents end.
void adoptOrphans() {
    static const bool adopting = takeOrphans();
    if (!adopting) {
        ADD_FAILURE() << lastError("prctl PR_SET_CHILD_SUBREAPER");
    }
}

// How many processes a run left behind, which came to the test once their
// parents ended: each is killed, and reaped.
std::size_t leftRunning() {
    std::size_t left = 0;
    for (;;) {
        const pid_t reaped = waitpid(-1, nullptr, WNOHANG);
        if (reaped < 0 && errno != EINTR) {
            return left;  // no child at all
        }
        if (reaped > 0) {
            ++left;
        } else if (reaped == 0) {
            for (const pid_t child : children()) {
                kill(child, SIGKILL);
            }
            left += waitpid(-1, nullptr, 0) > 0 ? 1U : 0U;
        }
    }
}

// In the child: its own namespaces, which it says it has on `handshake`,
// and waits there until the test holds them. Says on `report` why it cannot.
void enterIsolation(const Isolation& isolation, int handshake, int report) {
    char done = 0;
    if (!isolate(isolation) || write(handshake, &done, 1) != 1 || read(handshake, &done, 1) != 1) {
        const int error = errno;
        [[maybe_unused]] const ssize_t said = write(report, &error, sizeof error);
        _exit(1);
    }
}

// Holds the child's IPC namespace, and the user namespace that owns it,
// open once it has entered them, so that what the run leaves there stays to
// be looked at.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a process, then a socket
void holdNamespaces(pid_t child, int handshake, Outcome& outcome) {
    char done = 0;
    if (read(handshake, &done, 1) != 1) {
        return;  // it failed, and its report says why
    }
    const std::string namespaces = "/proc/" + std::to_string(child) + "/ns/";
    outcome.ipcNamespace = Descriptor(openFile(namespaces + "ipc", O_RDONLY));
    if (geteuid() != 0) {
        outcome.userNamespace = Descriptor(openFile(namespaces + "user", O_RDONLY));
    }
    if (outcome.ipcNamespace.get() < 0 || (geteuid() != 0 && outcome.userNamespace.get() < 0)) {
        ADD_FAILURE() << lastError("cannot hold the run's namespaces");
    }
    [[maybe_unused]] const ssize_t said = write(handshake, &done, 1);
}

// Starts the program and waits for its end, reading the record as it comes,
// and a slow reader's channel once the program waits there; kills it if it
// does not end in time. What it leaves running comes to the test, which
// ends it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the record, then the test's writer of it
Outcome launch(World& world, const Row& row, Exec exec, Descriptor record,
               Descriptor recordWriter) {
    Outcome outcome;
    adoptOrphans();
    std::vector<char*> argv = pointers(exec.argv);
    std::vector<char*> envp = pointers(exec.env);
    std::array<int, 2> report{-1, -1};
    std::array<int, 2> handshake{-1, -1};
    if (pipe2(report.data(), O_CLOEXEC) != 0 ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handshake.data()) != 0) {
        ADD_FAILURE() << lastError("pipe2 or socketpair");
        return outcome;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(handshake.at(0));
        if (exec.isolation) {
            enterIsolation(*exec.isolation, handshake.at(1), report.at(1));
        }
        setUpAndExec(row, exec, argv.data(), envp.data(), report.at(1));
    }
    close(report.at(1));
    close(handshake.at(1));
    if (exec.isolation && child > 0) {
        holdNamespaces(child, handshake.at(0), outcome);
    }
    close(handshake.at(0));
    int error = errno;
    const bool failed = child < 0 || read(report.at(0), &error, sizeof error) > 0;
    close(report.at(0));
    if (failed) {
        ADD_FAILURE() << "cannot start " << exec.path << ": " << std::strerror(error);
        if (child > 0) {
            waitFor(child);
        }
        return outcome;
    }
    const Clock::time_point deadline = Clock::now() + patience;
    bool ended = false;
    bool killed = false;
    while (!ended || record.get() >= 0) {
        if (!killed && Clock::now() > deadline) {
            kill(-child, SIGKILL);
            killed = true;
            ADD_FAILURE() << "the program did not end within " << patience.count()
                          << " seconds: it waits for something";
        }
        if (!ended && waitpid(child, &outcome.status, WNOHANG) == child) {
            ended = true;
            recordWriter.reset();  // strace's gone, so the record ends
        }
        readRecord(record, outcome.record);
        if (!ended) {
            readWhereItWaits(world, child);
        }
    }
    EXPECT_EQ(leftRunning(), 0U) << "the processes that the run left running after it ended";
    return outcome;
}

// What a dynamically linked program needs in its environment to take the
// failing allocator, and where the allocator reports.
std::vector<std::string> allocatorEnvironment(const Row& row) {
    if (!row.noMemory) {
        return {};
    }
    std::vector<std::string> variables{"FAILING_ALLOCATOR_REPORT=" +
                                       std::to_string(allocatorReport)};
#ifdef FAILING_ALLOCATOR
    // The dynamic loader splits LD_PRELOAD at spaces, so the library is
    // named there without its folder, which LD_LIBRARY_PATH gives.
    const std::filesystem::path library = FAILING_ALLOCATOR;
    variables.push_back("LD_LIBRARY_PATH=" + library.parent_path().string());
    variables.push_back("LD_PRELOAD=" + library.filename().string());
#endif
    return variables;
}

// strace's command, recording into `fifo`, up to the program's name. The
// program alone gets the failing allocator's variables. strace finds a
// bare name on the PATH of its own environment, `env`, and passes the
// row's PATH on; it finds a relative path from the working directory.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the program, then the record's FIFO
std::vector<std::string> straceCommand(World& world, const Row& row, const std::string& program,
                                       const std::string& fifo,
                                       const std::vector<std::string>& options,
                                       std::vector<std::string>& env) {
    std::vector<std::string> command{stracePath().value_or("strace")};
    command.insert(command.end(), recordOptions.begin(), recordOptions.end());
    command.insert(command.end(), {"-o", fifo});
    command.insert(command.end(), options.begin(), options.end());
    for (const std::string& variable : allocatorEnvironment(row)) {
        command.insert(command.end(), {"-E", variable});
    }
    if (row.argv0 != nullptr && std::string_view(row.argv0).find('/') != std::string_view::npos) {
        const std::filesystem::path link = std::filesystem::path(world.folder()) / row.argv0;
        std::filesystem::create_directories(link.parent_path());
        std::filesystem::create_symlink(std::filesystem::absolute(program), link);
        world.placed = std::filesystem::path(row.argv0).begin()->string();
    } else if (row.argv0 != nullptr) {
        const std::string bin = world.scratch / "bin";
        std::filesystem::create_directory(bin);
        std::filesystem::create_symlink(std::filesystem::absolute(program), bin + "/" + row.argv0);
        const auto path = std::ranges::find_if(
            env, [](const std::string& variable) { return variable.starts_with("PATH="); });
        command.insert(command.end(), {"-E", path != env.end() ? *path : "PATH"});
        if (path != env.end()) {
            env.erase(path);
        }
        env.push_back("PATH=" + bin);
    }
    command.emplace_back("--");
    return command;
}

// What a run must still reach in /tmp: its scratch folder, the program,
// strace, the tests' folder (CTest's working directory, in the build tree)
// and the locales that LOCPATH names.
std::vector<std::string> keptPaths(const World& world, const std::string& program) {
    std::error_code error;
    std::vector<std::string> paths{world.scratch / "", program,
                                   std::filesystem::current_path(error).string(),
                                   stracePath().value_or("/")};
    if (const char* locales = std::getenv("LOCPATH")) {
        paths.emplace_back(locales);
    }
#ifdef FAILING_ALLOCATOR
    paths.emplace_back(FAILING_ALLOCATOR);
#endif
    return paths;
}

}  // namespace

std::optional<std::string> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = (std::filesystem::path(folder) / name).string();
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (std::string& text : strings) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

int waitFor(pid_t child) {
    // A fork that failed, or a wait that found no child, must not read as
    // an exit with status 0: -1 reads as no exit, no signal and no stop.
    int status = -1;
    if (child <= 0) {
        return status;
    }
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

std::optional<std::string> failureOf(std::vector<std::string> command) {
    std::vector<char*> argv = pointers(command);
    std::array<int, 2> said{-1, -1};
    if (pipe2(said.data(), O_CLOEXEC) != 0) {
        return lastError("pipe2");
    }
    const pid_t child = fork();
    if (child == 0) {
        const int null = openFile("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(said.at(1), 2);
        const std::array<char*, 1> noEnvironment{nullptr};
        execve(argv.front(), argv.data(), noEnvironment.data());
        const std::string why = lastError("cannot start it");
        [[maybe_unused]] const ssize_t written = write(2, why.data(), why.size());
        _exit(1);
    }
    close(said.at(1));
    const Descriptor message(said.at(0));
    std::string text;
    for (const std::string& piece : readAll(message.get(), Clock::now() + patience)) {
        text += piece;
    }
    const int status = waitFor(child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return std::nullopt;
    }
    std::string words;
    for (const std::string& word : command) {
        words.append(words.empty() ? "" : " ").append(word);
    }
    const std::string ending = WIFEXITED(status)
                                   ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                   : "was ended by signal " + std::to_string(WTERMSIG(status));
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return words + " " + ending + (text.empty() ? "" : ", saying: " + text);
}

const std::optional<std::string>& stracePath() {
    static const std::optional<std::string> path = onPath("strace");
    return path;
}

std::vector<std::string> asProcessOne() {
    std::vector<std::string> command{onPath("unshare").value_or("/usr/bin/unshare"), "--fork",
                                     "--pid", "--kill-child"};
    if (geteuid() != 0) {
        command.emplace_back("--map-current-user");
    }
    command.emplace_back("--");
    return command;
}

// The program as the row starts it, with these options for strace.
Outcome start(World& world, const Row& row, Run run, const std::string& program,
              const std::vector<std::string>& straceOptions) {
    Exec exec;
    exec.folder = world.folder();
    for (std::size_t target = 0; target < world.channels.size(); ++target) {
        exec.descriptors.at(target) = world.channels.at(target).programsEnd.get();
        if (world.channels.at(target).terminal != nullptr && exec.controllingTerminal < 0) {
            exec.controllingTerminal = static_cast<int>(target);
        }
    }
    exec.descriptors.at(allocatorReport) = world.allocatorWriter.get();
    exec.env = environmentOf(row.environment, world.home(), world.temporary());
    exec.argv = row.processOne ? asProcessOne() : std::vector<std::string>{};
    if (!namespacesMissing()) {
        world.isolation = isolationIn(world.scratch / "", keptPaths(world, program));
        exec.isolation = world.isolation;
    }
    Descriptor record;
    Descriptor recordWriter;
    if (run == Run::Started) {
        exec.path = row.processOne ? exec.argv.front() : program;
        const std::vector<std::string> allocator = allocatorEnvironment(row);
        exec.env.insert(exec.env.end(), allocator.begin(), allocator.end());
    } else {
        const std::string fifo = world.scratch / "record";
        const std::vector<std::string> trace =
            straceCommand(world, row, program, fifo, straceOptions, exec.env);
        exec.argv.insert(exec.argv.begin(), trace.begin(), trace.end());
        exec.path = exec.argv.front();
        // The test's own writer keeps the record from seeming to end before
        // strace opens it.
        if (mkfifo(fifo.c_str(), S_IRUSR | S_IWUSR) != 0) {
            ADD_FAILURE() << lastError("mkfifo " + fifo);
        }
        world.handOver(fifo);
        record = Descriptor(openFile(fifo, O_RDONLY | O_NONBLOCK));
        recordWriter = Descriptor(openFile(fifo, O_WRONLY));
    }
    exec.argv.emplace_back(row.argv0 != nullptr ? row.argv0 : program);
    exec.argv.insert(exec.argv.end(), row.args.begin(), row.args.end());
    // What is beside the working directory as the program starts, which
    // removes it where the row says so.
    world.scratchBefore = entries(world.scratch / "");
    if (row.workingDirectoryRemoved) {
        std::erase(world.scratchBefore, std::filesystem::path(world.folder()).filename().string());
    }
    Outcome outcome =
        launch(world, row, std::move(exec), std::move(record), std::move(recordWriter));
    if (keepingEvidence() && run == Run::Traced) {
        std::ofstream(world.scratch / "strace-record", std::ios::binary) << outcome.record;
    }
    return outcome;
}

bool hits(const Fault& fault, const Call& call) {
    const int descriptor = descriptorOf(argumentOf(call, 0));
    return fault.kind == Fault::CloseFails
               ? call.name == "close" && descriptor == 1
               : (call.name == "write" || call.name == "writev") && descriptor == 2;
}

bool Injections::aim(const Fault& fault, const std::vector<Call>& calls) {
    const auto target = std::ranges::find_if(
        calls, [&](const Call& call) { return !call.injected && hits(fault, call); });
    if (target == calls.end()) {
        return false;
    }
    const auto count = std::count_if(calls.begin(), std::next(target),
                                     [&](const Call& call) { return call.name == target->name; });
    std::string answer = "error=" + std::to_string(EINTR);
    if (fault.kind == Fault::CloseFails) {
        answer = "error=" + std::to_string(fault.value);
    } else if (fault.kind == Fault::ShortErrorWrite) {
        answer = "retval=" + std::to_string(fault.value);
    }
    Aim& aim = aims_[target->name];
    if (aim.first == 0) {
        aim = {.answer = answer, .first = count, .last = count};
    } else if (aim.answer == answer && aim.last + 1 == count) {
        aim.last = count;
    } else {
        ADD_FAILURE() << "strace answers every " << target->name << " of a run alike";
    }
    return true;
}

std::vector<std::string> Injections::options() const {
    std::vector<std::string> options;
    for (const auto& [name, aim] : aims_) {
        options.emplace_back("-e");
        options.push_back("inject=" + name + ":" + aim.answer +
                          ":when=" + std::to_string(aim.first) + ".." + std::to_string(aim.last));
    }
    return options;
}
