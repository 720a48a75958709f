// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT
#include "strace_record.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Whether `name` is one of `names`, which spaces separate.
bool among(std::string_view name, std::string_view names) {
    while (!names.empty()) {
        const std::size_t space = std::min(names.find(' '), names.size());
        if (names.substr(0, space) == name) {
            return true;
        }
        names.remove_prefix(std::min(space + 1, names.size()));
    }
    return false;
}

constexpr std::string_view writeCalls =
    "write writev pwrite64 pwritev pwritev2 sendto sendmsg sendmmsg sendfile splice tee "
    "vmsplice copy_file_range";

// The calls whose first argument is a descriptor, as far as they matter here.
constexpr std::string_view descriptorFirst =
    "read readv pread64 preadv preadv2 write writev pwrite64 pwritev pwritev2 close fstat "
    "newfstatat statx ioctl fcntl lseek _llseek dup dup2 dup3 ftruncate fallocate fsync "
    "fdatasync getdents getdents64 fchdir fchmod fchown flock fstatfs sendto recvfrom sendmsg "
    "recvmsg splice tee fadvise64 readahead openat faccessat faccessat2 readlinkat unlinkat "
    "mkdirat fchmodat fchownat";

// Kinds of calls that the program must not make, beyond those that the C
// library makes for every program, to say what a call is that it makes.
struct Kind {
    std::string_view what;
    std::string_view calls;
};

constexpr std::array<Kind, 17> forbidden{{
    {.what = "reads",
     .calls = "read readv pread64 preadv preadv2 recvfrom recvmsg recvmmsg getdents getdents64 "
              "readlink readlinkat readahead"},
    {.what = "opens",
     .calls = "open openat openat2 creat open_by_handle_at socket socketpair pipe pipe2 "
              "memfd_create eventfd eventfd2 epoll_create epoll_create1 inotify_init "
              "inotify_init1 signalfd signalfd4 timerfd_create pidfd_open accept accept4 connect "
              "bind"},
    {.what = "looks at a file",
     .calls = "stat lstat fstat newfstatat statx access faccessat faccessat2 statfs "
              "fstatfs"},
    {.what = "seeks", .calls = "lseek _llseek"},
    {.what = "truncates", .calls = "truncate ftruncate fallocate"},
    {.what = "changes a descriptor", .calls = "dup dup2 dup3 fcntl flock close_range shutdown"},
    {.what = "controls a device, such as the terminal", .calls = "ioctl"},
    {.what = "changes the file mode mask", .calls = "umask"},
    {.what = "changes or asks the directory",
     .calls = "chdir fchdir chroot getcwd mkdir mkdirat rmdir unlink "
              "unlinkat rename renameat renameat2 link linkat symlink "
              "symlinkat mknod mknodat"},
    {.what = "changes a signal's handling, or sends one",
     .calls = "rt_sigaction rt_sigprocmask sigaltstack "
              "rt_sigsuspend rt_sigtimedwait kill tkill "
              "tgkill alarm setitimer timer_create"},
    {.what = "waits or sleeps",
     .calls = "futex nanosleep clock_nanosleep pause select pselect6 poll ppoll "
              "epoll_wait epoll_pwait sched_yield wait4 waitid"},
    {.what = "asks who or where the process is",
     .calls = "getpid getppid gettid getuid geteuid getgid getegid "
              "getresuid getresgid getgroups getsid getpgid getpgrp "
              "uname sysinfo getcpu sched_getaffinity getrusage "
              "getpriority capget"},
    {.what = "changes a file's mode, owner or times",
     .calls = "chmod fchmod fchmodat fchmodat2 chown fchown lchown fchownat utime utimes "
              "utimensat futimesat setxattr lsetxattr fsetxattr removexattr lremovexattr "
              "fremovexattr"},
    {.what = "syncs the file systems",
     .calls = "sync syncfs fsync fdatasync sync_file_range msync"},
    {.what = "changes a limit", .calls = "setrlimit prlimit64"},
    {.what = "makes what outlasts the process, or works behind its back",
     .calls = "shmget shmat semget msgget mq_open io_uring_setup io_uring_enter io_uring_register "
              "aio_setup io_setup io_submit"},
    {.what = "starts another process or program",
     .calls = "fork vfork clone clone3 execve execveat ptrace"},
}};

// A digit's value in hexadecimal, or -1.
int hexDigit(char character) {
    constexpr std::string_view digits = "0123456789abcdef";
    const std::size_t found = digits.find(static_cast<char>(character | ' '));
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

// Decodes strace's escapes, in the text between its quotes or angle brackets.
std::string unescaped(std::string_view text) {
    std::string bytes;
    constexpr int nibble = 16;
    constexpr std::string_view named = "n\nt\tr\rv\vf\f";
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char next = index + 1 < text.size() ? text.at(index + 1) : '\0';
        if (text.at(index) != '\\' || next == '\0') {
            bytes.push_back(text.at(index));
        } else if (next == 'x' && index + 3 < text.size() && hexDigit(text.at(index + 2)) >= 0 &&
                   hexDigit(text.at(index + 3)) >= 0) {
            bytes.push_back(static_cast<char>((hexDigit(text.at(index + 2)) * nibble) +
                                              hexDigit(text.at(index + 3))));
            index += 3;
        } else {
            const std::size_t found = named.find(next);
            bytes.push_back(found != std::string_view::npos && found % 2 == 0 ? named.at(found + 1)
                                                                              : next);
            ++index;
        }
    }
    return bytes;
}

// Where a quoted string that starts at `begin` ends, just past its quote.
std::size_t pastString(std::string_view text, std::size_t begin) {
    std::size_t index = begin + 1;
    while (index < text.size() && text.at(index) != '"') {
        index += text.at(index) == '\\' ? 2U : 1U;
    }
    return std::min(index + 1, text.size());
}

// Whether `<` at `index` opens a descriptor's path, as after "1" or "AT_FDCWD".
bool opensPath(std::string_view text, std::size_t index) {
    const char before = index == 0 ? ' ' : text.at(index - 1);
    return text.at(index) == '<' && ((before >= '0' && before <= '9') || before == 'D');
}

// Where the text that starts at `index` ends, a string or a descriptor's
// path taken whole: the index of its last character.
std::size_t lastOfItem(std::string_view text, std::size_t index) {
    if (text.at(index) == '"') {
        return pastString(text, index) - 1;
    }
    if (opensPath(text, index)) {
        return std::min(text.find('>', index), text.size() - 1);
    }
    return index;
}

// Splits the arguments that follow `open`, the opening parenthesis, into
// the call's; returns where the closing one is.
std::size_t splitArguments(std::string_view text, std::size_t open, Call& call) {
    constexpr std::string_view opening = "([{";
    constexpr std::string_view closing = ")]}";
    int depth = 0;
    std::size_t start = open + 1;
    for (std::size_t index = start; index < text.size(); ++index) {
        index = lastOfItem(text, index);
        const char character = text.at(index);
        if (opening.find(character) != std::string_view::npos) {
            ++depth;
        } else if (closing.find(character) != std::string_view::npos && depth > 0) {
            --depth;
        } else if (character == ')' || (character == ',' && depth == 0)) {
            std::string_view argument = text.substr(start, index - start);
            argument.remove_prefix(std::min(argument.find_first_not_of(' '), argument.size()));
            if (!argument.empty()) {
                call.args.emplace_back(argument);
            }
            start = index + 1;
            if (character == ')') {
                return index;
            }
        }
    }
    return text.size();
}

// Reads "name(arguments) = result ..." as a call; false if the line starts
// none (a signal, an exit, the end of an unfinished call).
bool parse(std::string_view text, Call& call) {
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos || open == 0 ||
        std::string_view("<-+").find(text.at(0)) != std::string_view::npos) {
        return false;
    }
    call.name = std::string(text.substr(0, open));
    const std::string_view rest =
        text.substr(std::min(splitArguments(text, open, call) + 1, text.size()));
    const std::size_t equals = rest.find("= ");
    if (equals != std::string_view::npos && rest.substr(equals + 2, 1) != "?") {
        call.result = std::strtoll(std::string(rest.substr(equals + 2)).c_str(), nullptr, 0);
    }
    call.injected = rest.find("(INJECTED)") != std::string_view::npos;
    return true;
}

// The text with its strings and paths decoded.
std::string decoded(std::string_view text) {
    std::string shown;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const std::size_t last = lastOfItem(text, index);
        if (last == index) {
            shown += text.at(index);
        } else {
            const char open = text.at(index);
            shown += open;
            shown += unescaped(text.substr(index + 1, last - index - 1));
            shown += open == '"' ? '"' : '>';
        }
        index = last;
    }
    return shown;
}

// The path of the file that a descriptor argument names, decoded.
std::string pathOf(std::string_view argument) {
    const std::size_t open = argument.find('<');
    const std::size_t close = argument.rfind('>');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return {};
    }
    return unescaped(argument.substr(open + 1, close - open - 1));
}

// The dynamic loader's files: its cache and preload list, and libraries,
// whose names end in ".so" and perhaps a version of digits and dots.
bool loaderFile(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::size_t suffix = name.find(".so");
    const std::string_view version =
        suffix == std::string::npos ? "x" : std::string_view(name).substr(suffix + 3);
    const bool library =
        suffix != std::string::npos && suffix > 0 &&
        (version.empty() || (version.starts_with('.') &&
                             version.find_first_not_of(".0123456789") == std::string_view::npos));
    return path == "/etc/ld.so.cache" || path == "/etc/ld.so.preload" ||
           (path.starts_with('/') && library);
}

// What the dynamic loader makes while it loads: it opens its files to read
// them, reads, maps, looks at and closes them, and looks at the folders it
// searches for them.
bool madeByTheLoader(const Call& call, const Context& context) {
    if (!context.loading) {
        return false;
    }
    // Where a call that names a file names it: after the descriptor of its folder, for *at.
    const std::string named = bytesOf(argumentOf(call, among(call.name, descriptorFirst) ? 1 : 0));
    const bool onItsFile = loaderFile(pathOf(argumentOf(call, 0)));
    if (among(call.name, "open openat openat2")) {
        const std::string_view flags = argumentOf(call, call.name == "open" ? 1 : 2);
        return flags.starts_with("O_RDONLY") && flags.find("O_CREAT") == std::string_view::npos &&
               flags.find("O_TMPFILE") == std::string_view::npos && loaderFile(named);
    }
    if (among(call.name, "read pread64 close fstat")) {
        return onItsFile;
    }
    if (among(call.name, "mmap mmap2")) {
        return loaderFile(pathOf(argumentOf(call, 4)));
    }
    if (among(call.name, "access faccessat faccessat2")) {
        return named == "/etc/ld.so.preload";
    }
    if (!among(call.name, "newfstatat statx")) {
        return false;
    }
    // Its file itself, by an empty path, or a folder it has just looked in
    // for a library.
    const Call* previous = context.previous;
    const std::string folder = named.ends_with('/') ? named : named + "/";
    const std::string library =
        previous != nullptr && previous->name == "openat" && previous->args.size() > 1
            ? bytesOf(previous->args.at(1))
            : "";
    return (argumentOf(call, 1) == "\"\"" && onItsFile) ||
           (named.size() > 1 && library.starts_with(folder) && loaderFile(library));
}

// What the C library makes for every program, by call and argument, on
// every processor: the start-up sets up the process, its memory and its
// thread, asks for some random bytes, and wakes whatever waits on a lock;
// the dynamic loader loads; the output stream looks at standard output
// before its first write; and standard output is closed. What else the
// start-up makes, which differs between processors and C libraries, is
// learnt from a reference program.
bool madeForEveryProgram(const Call& call, const Context& context) {
    const bool onOutput = descriptorOf(argumentOf(call, 0)) == 1;
    if (among(call.name,
              "brk munmap mprotect arch_prctl set_tid_address set_robust_list rseq "
              "exit_group exit getrandom")) {
        return true;
    }
    // mmap2 is 32-bit processors' mmap.
    if (among(call.name, "mmap mmap2") && descriptorOf(argumentOf(call, 4)) < 0) {
        return true;
    }
    if (call.name == "futex") {
        return argumentOf(call, 1).starts_with("FUTEX_WAKE");
    }
    if (among(call.name, "close fstat")) {
        return onOutput || madeByTheLoader(call, context);
    }
    if (among(call.name, "newfstatat statx")) {
        return (onOutput && argumentOf(call, 1) == "\"\"") || madeByTheLoader(call, context);
    }
    if (call.name == "ioctl") {
        return onOutput && among(argumentOf(call, 1), "TCGETS TCGETS2");
    }
    return madeByTheLoader(call, context);
}

// A line's text as whole: strace splits a call that another process's line
// interrupts into "name(arguments <unfinished ...>" and, on a later line,
// "<... name resumed>rest"; the two are joined again here. "" while the
// call is unfinished, and what follows the resumption where nothing came
// before it.
std::string wholeText(std::map<std::string, std::string>& unfinished, const std::string& process,
                      std::string_view text) {
    constexpr std::string_view pause = " <unfinished ...>";
    constexpr std::string_view resumed = " resumed>";
    if (text.ends_with(pause)) {
        text.remove_suffix(pause.size());
        unfinished[process] = std::string(text);
        return "";
    }
    const std::size_t end = text.find(resumed);
    if (!text.starts_with("<... ") || end == std::string_view::npos) {
        return std::string(text);
    }
    std::string whole = std::exchange(unfinished[process], "");
    whole += text.substr(end + resumed.size());
    return whole;
}

}  // namespace

std::string_view argumentOf(const Call& call, std::size_t index) {
    return index < call.args.size() ? std::string_view(call.args.at(index)) : "";
}

int descriptorOf(std::string_view argument) {
    const std::size_t digits = std::min(argument.find_first_not_of("0123456789"), argument.size());
    constexpr std::size_t longest = 7;
    if (digits == 0 || digits > longest ||
        (digits < argument.size() && argument.at(digits) != '<')) {
        return -1;
    }
    return std::stoi(std::string(argument.substr(0, digits)));
}

std::string bytesOf(std::string_view argument) {
    std::string bytes;
    for (std::size_t index = 0; index < argument.size(); ++index) {
        const std::size_t last = lastOfItem(argument, index);
        if (argument.at(index) == '"') {
            bytes += unescaped(argument.substr(index + 1, last - index - 1));
        }
        index = last;
    }
    return bytes;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a program, then a folder
std::vector<Call> programCalls(std::string_view record, const std::string& program,
                               const std::string& directory) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(program, error);
    if (target.empty()) {
        return {};
    }
    const auto startsProgram = [&](const std::string& path) {
        return std::filesystem::canonical(std::filesystem::path(directory) / path, error) == target;
    };
    std::vector<Call> calls;
    std::string pid;
    std::map<std::string, std::string> unfinished;  // each process's call, until it resumes
    std::istringstream lines{std::string(record)};
    for (std::string line; std::getline(lines, line);) {
        // Each line starts with the process's number.
        const std::string number = line.substr(0, line.find(' '));
        const std::size_t text = line.find_first_not_of(' ', number.size());
        if (text == std::string::npos) {
            continue;
        }
        const std::string rest = wholeText(unfinished, number, std::string_view(line).substr(text));
        Call call;
        if (rest.empty() || (!pid.empty() && number != pid) || !parse(rest, call)) {
            continue;
        }
        if (!pid.empty()) {
            call.shown = decoded(std::string(number).append(" ").append(rest));
            calls.push_back(call);
        } else if (call.name == "execve" && call.result == 0 && !call.args.empty() &&
                   startsProgram(bytesOf(call.args.front()))) {
            pid = number;
        }
    }
    return calls;
}

std::optional<std::string> somethingElse(const Call& call, Context& context) {
    // strace names the file of every open descriptor; a closed one is a bare
    // number, a descriptor where the call takes one first. Where standard
    // input is closed, the dynamic loader's first file takes its number.
    const bool onInput =
        std::ranges::any_of(call.args,
                            [](const std::string& argument) {
                                return argument.starts_with("0<") && !loaderFile(pathOf(argument));
                            }) ||
        (argumentOf(call, 0) == "0" && among(call.name, descriptorFirst));
    if (onInput) {
        return "it uses standard input";
    }
    if (among(call.name, writeCalls)) {
        const int descriptor = descriptorOf(argumentOf(call, 0));
        if (descriptor == 1 || descriptor == 2 ||
            (context.reportTo >= 0 && descriptor == context.reportTo)) {
            return std::nullopt;
        }
        return "it writes elsewhere than to standard output and error";
    }
    if (madeForEveryProgram(call, context)) {
        return std::nullopt;
    }
    if (context.startUp && context.learnt != nullptr) {
        const auto learnt = context.learnt->find(kindOf(call, context));
        if (learnt != context.learnt->end() && learnt->second > 0) {
            --learnt->second;
            return std::nullopt;
        }
    }
    const std::string where =
        context.startUp ? ", in its start-up, beyond the C library's start-up there" : "";
    for (const Kind& kind : forbidden) {
        if (among(call.name, kind.calls)) {
            return "it " + std::string(kind.what) + where;
        }
    }
    return "it makes a call that the C library makes for no program" + where;
}

std::size_t ownPartStart(const std::vector<Call>& calls) {
    const auto threadStarted = std::ranges::find_if(
        calls, [](const Call& call) { return call.name == "set_tid_address"; });
    const auto own = std::find_if(threadStarted, calls.end(), [](const Call& call) {
        const int descriptor = descriptorOf(argumentOf(call, 0));
        return descriptor == 1 || descriptor == 2;
    });
    return static_cast<std::size_t>(std::distance(calls.begin(), own));
}

std::string kindOf(const Call& call, const Context& context) {
    std::error_code error;
    const std::string itself = std::filesystem::canonical(context.program, error).string();
    std::string kind = call.name + "(";
    for (const std::string& argument : call.args) {
        // A descriptor by its number, not its file's name, and a structure
        // by its braces, not what it holds: they hold the numbers of pipes,
        // sockets and terminals.
        std::string shown;
        int depth = 0;
        for (std::size_t index = 0; index < argument.size(); ++index) {
            const std::size_t last = lastOfItem(argument, index);
            const char character = argument.at(index);
            depth -= character == '}' ? 1 : 0;
            if (depth == 0 && !opensPath(argument, index)) {
                shown += decoded(std::string_view(argument).substr(index, last - index + 1));
            }
            depth += character == '{' ? 1 : 0;
            index = last;
        }
        for (std::size_t found = 0;
             !itself.empty() && (found = shown.find(itself, found)) != std::string::npos;) {
            shown.replace(found, itself.size(), "PROGRAM");
        }
        kind.append(kind.back() == '(' ? "" : ", ").append(shown);
    }
    kind += ")";
    // Addresses differ from run to run.
    std::string masked;
    for (std::size_t index = 0; index < kind.size(); ++index) {
        masked += kind.at(index);
        if (kind.compare(index, 2, "0x") == 0) {
            masked += 'x';
            index += 2;
            while (index < kind.size() && hexDigit(kind.at(index)) >= 0) {
                ++index;
            }
            --index;
        }
    }
    return masked;
}

namespace {

// Where a call of the own part belongs in its course, in order.
enum class Step : std::uint8_t { Question, Output, Close, Error, Report, Exit, Other };

Step stepOf(const Call& call, int reportTo) {
    const int descriptor = descriptorOf(argumentOf(call, 0));
    if (among(call.name, writeCalls)) {
        if (descriptor == 1 || descriptor == 2) {
            return descriptor == 1 ? Step::Output : Step::Error;
        }
        return descriptor == reportTo && reportTo >= 0 ? Step::Report : Step::Other;
    }
    const bool question =
        among(call.name, "fstat fstat64") ||
        (among(call.name, "newfstatat fstatat64 statx") && argumentOf(call, 1) == "\"\"") ||
        (call.name == "ioctl" && argumentOf(call, 1).starts_with("TCGETS"));
    if (descriptor == 1 && question) {
        return Step::Question;
    }
    if (call.name == "close" && descriptor == 1) {
        return Step::Close;
    }
    return among(call.name, "exit_group exit") ? Step::Exit : Step::Other;
}

// The calls for memory and locks that the C library may make at any time.
bool forMemory(const Call& call) {
    return among(call.name, "brk munmap mprotect") ||
           (among(call.name, "mmap mmap2") && descriptorOf(argumentOf(call, 4)) < 0) ||
           (call.name == "futex" && argumentOf(call, 1).starts_with("FUTEX_WAKE"));
}

// Takes one of a kind; false where none is left.
bool take(Kinds& kinds, const std::string& kind) {
    const auto found = kinds.find(kind);
    if (found == kinds.end() || found->second == 0) {
        return false;
    }
    --found->second;
    return true;
}

}  // namespace

std::vector<Refusal> refusals(const std::vector<Call>& calls, Context context) {
    std::vector<Refusal> refused;
    const std::size_t own = ownPartStart(calls);
    for (std::size_t index = 0; index < calls.size(); ++index) {
        const Call& call = calls.at(index);
        // The thread's start-up comes once the loader is done.
        context.loading = context.loading && call.name != "set_tid_address";
        context.startUp = index < own;
        if (std::optional<std::string> why = somethingElse(call, context)) {
            refused.push_back({.call = &call, .why = std::move(*why)});
        }
        context.previous = &call;
    }
    return refused;
}

Learnt learntFrom(const std::vector<Call>& calls, Context context) {
    Learnt learnt;
    const std::size_t own = ownPartStart(calls);
    const std::vector<Call> startUp(calls.begin(),
                                    std::next(calls.begin(), static_cast<std::ptrdiff_t>(own)));
    for (const Refusal& refusal : refusals(startUp, context)) {
        ++learnt.startUp[kindOf(*refusal.call, context)];
    }
    bool written = false;
    for (std::size_t index = own; index < calls.size(); ++index) {
        const Call& call = calls.at(index);
        const Step step = stepOf(call, context.reportTo);
        written = written || step == Step::Output;
        if (step == Step::Question && !written) {
            ++learnt.questions[kindOf(call, context)];
        } else if (forMemory(call)) {
            ++learnt.memory[call.name];
        }
    }
    return learnt;
}

namespace {

// How far a walk along the own part's course has come.
struct Walk {
    Step reached = Step::Question;
    bool closed = false;
    bool exited = false;
};

// Why a call of the own part is out of its course, or "" where it is not;
// takes what the call uses of what the reference made.
std::string_view astray(const Call& call, Step step, const Walk& walk, const Course& course,
                        Learnt& learnt, const Context& context) {
    if (forMemory(call)) {
        return take(learnt.memory, call.name) ? "" : "a call for memory beyond the reference's";
    }
    if (step < walk.reached) {
        return "out of order";
    }
    if (step == Step::Question && !take(learnt.questions, kindOf(call, context))) {
        return "a question about standard output beyond the reference's";
    }
    if (step == Step::Close && walk.closed) {
        return "standard output closed twice";
    }
    return step == Step::Close && !course.closes ? "a close after a failed write" : "";
}

}  // namespace

std::vector<std::string> outOfCourse(const std::vector<Call>& calls, std::size_t own,
                                     const Course& course, Learnt learnt, const Context& context) {
    std::vector<std::string> out;
    Walk walk;
    for (std::size_t index = own; index < calls.size(); ++index) {
        const Call& call = calls.at(index);
        const Step step = stepOf(call, context.reportTo);
        // somethingElse says what another call is.
        if (step == Step::Other && !forMemory(call)) {
            continue;
        }
        if (const std::string_view why = astray(call, step, walk, course, learnt, context);
            !why.empty()) {
            out.push_back(std::string(why) + ": " + call.shown);
        }
        walk.reached = step == Step::Other ? walk.reached : std::max(walk.reached, step);
        walk.closed = walk.closed || step == Step::Close;
        walk.exited = walk.exited || step == Step::Exit;
    }
    if (course.closes && !walk.closed) {
        out.emplace_back("standard output is not closed");
    }
    if (course.exits != walk.exited) {
        out.emplace_back(course.exits ? "the program does not exit" : "the program exits");
    }
    return out;
}

std::vector<Call> writesTo(const std::vector<Call>& calls, int descriptor) {
    std::vector<Call> writes;
    std::ranges::copy_if(calls, std::back_inserter(writes), [&](const Call& call) {
        return among(call.name, writeCalls) && descriptorOf(argumentOf(call, 0)) == descriptor;
    });
    return writes;
}
