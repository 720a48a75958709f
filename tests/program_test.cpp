// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Black-box tests of the program: each case starts it as a process with
// chosen arguments, environment, descriptors and injected faults, and checks
// what it wrote and how it ended. The program is the one built here, or an
// installed copy (PERSON_TEST_PREFIX).
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <locale.h>  // NOLINT(modernize-deprecated-headers): newlocale is POSIX, not C++
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX signal sets are not C++
#include <spawn.h>
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): posix_openpt is POSIX, not C++
#include <string.h>  // NOLINT(modernize-deprecated-headers): strerror_l is POSIX, not C++
#include <sys/mman.h>
#include <sys/poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cases.h"
#include "sanitizers.h"

namespace {

// The program's whole output, from the fixture.
const std::string& expectedOutput() {
    static const std::string output = [] {
        const std::ifstream file(EXPECTED_OUTPUT_FILE, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }();
    return output;
}

// Its first line, newline included.
std::string firstLine() { return expectedOutput().substr(0, expectedOutput().find('\n') + 1); }

// Its lines, newlines included.
std::vector<Bytes> expectedLines() {
    return {firstLine(), expectedOutput().substr(firstLine().size())};
}

// OpenPipe is a pipe whose writer stays open and silent, as when a command
// runs in a pipeline that has not ended.
enum class Input : std::uint8_t { DevNull, Closed, File, OpenPipe, Terminal };
enum class Output : std::uint8_t {
    File,
    DevNull,
    DevFull,
    Closed,
    Pipe,
    PipeWithoutReader,
    Packets,
    Terminal
};

struct Launch {
    const char* program = PERSON_PROGRAM;
    std::optional<std::string> name;  // its argv[0], where not its path
    std::vector<std::string> args;
    std::optional<std::vector<std::string>> env;  // defaultEnvironment() when unset
    Input input = Input::DevNull;
    Output output = Output::File;
    std::vector<std::string> faults;  // options of the fault injector, if any
    bool allocatorReport = false;     // whether a failing allocator reports
};

Launch withArguments(std::vector<std::string> args) {
    Launch launch;
    launch.args = std::move(args);
    return launch;
}

// The environment of a case that sets none: a fixed one, never this runner's,
// which may preload a library (faketime's, say) into whatever it starts. A
// program that is a script finds its commands on this PATH; one built with
// sanitizers gets their options.
std::vector<std::string> defaultEnvironment() {
    std::vector<std::string> env{"PATH=/usr/local/bin:/usr/bin:/bin"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            env.push_back(std::string(name) + "=" + value);
        }
    }
    return env;
}

Launch withEnvironment(std::vector<std::string> env) {
    Launch launch;
    launch.env = std::move(env);
    return launch;
}

// A locale's variables, with the test's own LOCPATH, if any, so that a
// locale generated into a private folder is found there too.
std::vector<std::string> localeEnvironment(std::vector<std::string> env) {
    const char* path = std::getenv("LOCPATH");
    if (path != nullptr) {
        env.push_back(std::string("LOCPATH=") + path);
    }
    return env;
}

Launch withInput(Input input) {
    Launch launch;
    launch.input = input;
    return launch;
}

Launch withOutput(Output output, std::vector<std::string> faults = {}) {
    Launch launch;
    launch.output = output;
    launch.faults = std::move(faults);
    return launch;
}

struct Outcome {
    int status = -1;
    std::string out;
    std::vector<std::string> writes;  // one entry per write for Output::Packets, per read for Pipe
    std::string err;
    std::vector<std::string> errWrites;  // one entry per write to standard error
    std::string injectorReport;          // on the fault injector's own descriptor
    std::string allocatorReport;         // on the failing allocator's own descriptor
};

// Owns a descriptor and closes it at the end of its scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : descriptor_(other.descriptor_) {
        other.descriptor_ = -1;
    }
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            descriptor_ = other.descriptor_;
            other.descriptor_ = -1;
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    [[nodiscard]] int get() const { return descriptor_; }
    void reset() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
        descriptor_ = -1;
    }

private:
    int descriptor_ = -1;
};

// An anonymous regular file, so that no test needs a writable /tmp.
Descriptor temporaryFile(std::string_view contents = "") {
    Descriptor file(memfd_create("person-test", MFD_CLOEXEC));
    if (file.get() < 0) {
        ADD_FAILURE() << "memfd_create: " << std::strerror(errno);
        return file;
    }
    if (write(file.get(), contents.data(), contents.size()) !=
        static_cast<ssize_t>(contents.size())) {
        ADD_FAILURE() << "cannot write the input file";
    }
    lseek(file.get(), 0, SEEK_SET);
    return file;
}

using Clock = std::chrono::steady_clock;

// Long enough for a program under valgrind or qemu-user; one that waits for
// input never ends.
constexpr std::chrono::seconds patience{20};

// Reads until end of file, one element per read: on a sequenced-packet socket
// that is one element per write of the sender. False if the deadline came
// first.
bool readPieces(int descriptor, std::vector<std::string>& pieces,
                Clock::time_point deadline = Clock::now() + patience) {
    std::array<char, 65536> buffer{};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{descriptor, POLLIN, 0};
        const int count =
            poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count == 0) {
            return false;
        }
        const ssize_t bytes = read(descriptor, buffer.data(), buffer.size());
        if (bytes <= 0) {
            return true;
        }
        pieces.emplace_back(buffer.data(), static_cast<size_t>(bytes));
    }
}

std::vector<std::string> readPieces(int descriptor) {
    std::vector<std::string> pieces;
    readPieces(descriptor, pieces);
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        text += piece;
    }
    return text;
}

std::string readFile(int descriptor) {
    lseek(descriptor, 0, SEEK_SET);
    return joined(readPieces(descriptor));
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (auto& text : strings) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// A sequenced-packet socket keeps write boundaries, so the reader sees each
// write of the program as one piece.
std::array<Descriptor, 2> packetSocket() {
    std::array<int, 2> ends{-1, -1};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        ADD_FAILURE() << "socketpair: " << std::strerror(errno);
    }
    return {Descriptor(ends.at(0)), Descriptor(ends.at(1))};
}

std::array<Descriptor, 2> pipeEnds() {
    std::array<int, 2> ends{-1, -1};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
    }
    return {Descriptor(ends.at(0)), Descriptor(ends.at(1))};
}

// A terminal's two ends, the program's in raw mode so that the bytes it
// writes reach the test unchanged.
std::array<Descriptor, 2> terminal() {
    Descriptor controller(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    std::array<char, 64> name{};
    if (controller.get() < 0 || grantpt(controller.get()) != 0 || unlockpt(controller.get()) != 0 ||
        ptsname_r(controller.get(), name.data(), name.size()) != 0) {
        ADD_FAILURE() << "cannot open a terminal: " << std::strerror(errno);
        return {};
    }
    // open is POSIX's, variadic for its optional mode.
    Descriptor device(open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC));  // NOLINT(*-vararg)
    termios settings{};
    if (device.get() < 0 || tcgetattr(device.get(), &settings) != 0) {
        ADD_FAILURE() << "cannot open " << name.data() << ": " << std::strerror(errno);
        return {};
    }
    cfmakeraw(&settings);
    tcsetattr(device.get(), TCSANOW, &settings);
    return {std::move(controller), std::move(device)};
}

// The test's end and the program's of what stands for standard output.
std::array<Descriptor, 2> outputEnds(Output output) {
    if (output == Output::Packets) {
        return packetSocket();
    }
    if (output == Output::Terminal) {
        return terminal();
    }
    return pipeEnds();
}

// The fault injector's option that starts the program as process 1 of a PID
// namespace.
constexpr std::string_view asProcessOne = "--as-process-one";

// Where a fault injector and a failing allocator report, apart from the
// program's own output.
constexpr int injectorReportDescriptor = 3;
constexpr int allocatorReportDescriptor = 4;

Outcome run(Launch launch) {
    Outcome outcome;
    posix_spawn_file_actions_t actions{};
    posix_spawn_file_actions_init(&actions);

    // The test's ends of a pipe or terminal on standard input, open and
    // silent until the program has ended.
    std::array<Descriptor, 2> input;
    switch (launch.input) {
    case Input::DevNull:
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        break;
    case Input::Closed:
        posix_spawn_file_actions_addclose(&actions, 0);
        break;
    case Input::File:
        input.at(0) = temporaryFile("some input\nthat must be ignored\n");
        posix_spawn_file_actions_adddup2(&actions, input.at(0).get(), 0);
        break;
    case Input::OpenPipe:
        input = pipeEnds();
        posix_spawn_file_actions_adddup2(&actions, input.at(0).get(), 0);
        break;
    case Input::Terminal:
        input = terminal();
        posix_spawn_file_actions_adddup2(&actions, input.at(1).get(), 0);
        break;
    }

    Descriptor outFile;
    Descriptor reader;    // the test's end of a pipe or socket
    Descriptor childEnd;  // the end handed to the program as its standard output
    switch (launch.output) {
    case Output::File:
        outFile = temporaryFile();
        posix_spawn_file_actions_adddup2(&actions, outFile.get(), 1);
        break;
    case Output::DevNull:
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        break;
    case Output::DevFull:
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        break;
    case Output::Closed:
        posix_spawn_file_actions_addclose(&actions, 1);
        break;
    case Output::Pipe:
    case Output::PipeWithoutReader:
    case Output::Packets:
    case Output::Terminal: {
        auto [readEnd, writer] = outputEnds(launch.output);
        reader = std::move(readEnd);
        if (launch.output == Output::PipeWithoutReader) {
            reader.reset();
        }
        childEnd = std::move(writer);
        posix_spawn_file_actions_adddup2(&actions, childEnd.get(), 1);
        break;
    }
    }

    auto [errReader, errChildEnd] = packetSocket();
    posix_spawn_file_actions_adddup2(&actions, errChildEnd.get(), 2);
    auto [injectorReader, injectorEnd] = pipeEnds();
    if (!launch.faults.empty()) {
        posix_spawn_file_actions_adddup2(&actions, injectorEnd.get(), injectorReportDescriptor);
    }
    auto [allocatorReader, allocatorEnd] = pipeEnds();
    if (launch.allocatorReport) {
        posix_spawn_file_actions_adddup2(&actions, allocatorEnd.get(), allocatorReportDescriptor);
    }

    // The program must meet the default signal actions, whatever this runner ignores.
    posix_spawnattr_t attributes{};
    posix_spawnattr_init(&attributes);
    sigset_t allSignals{};
    sigset_t noSignals{};
    sigfillset(&allSignals);
    sigemptyset(&noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> argvStrings;
    if (!launch.faults.empty()) {
        argvStrings.emplace_back(FAULT_INJECTOR);
        argvStrings.insert(argvStrings.end(), launch.faults.begin(), launch.faults.end());
        argvStrings.emplace_back("--");
    }
    argvStrings.emplace_back(launch.faults.empty() && launch.name ? *launch.name : launch.program);
    argvStrings.insert(argvStrings.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv = pointers(argvStrings);
    std::vector<std::string> envStrings = launch.env ? *launch.env : defaultEnvironment();
    // LeakSanitizer cannot stop the program's threads as process 1.
    if (std::find(launch.faults.begin(), launch.faults.end(), asProcessOne) !=
        launch.faults.end()) {
        for (std::string& variable : envStrings) {
            if (variable.rfind("ASAN_OPTIONS=", 0) == 0) {
                variable += ":detect_leaks=0";
            }
        }
    }
    if (launch.allocatorReport) {
        envStrings.push_back("FAILING_ALLOCATOR_REPORT=" +
                             std::to_string(allocatorReportDescriptor));
    }
    std::vector<char*> envp = pointers(envStrings);

    pid_t pid = -1;
    const char* path = launch.faults.empty() ? launch.program : FAULT_INJECTOR;
    const int spawnError = posix_spawn(&pid, path, &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) {
        ADD_FAILURE() << "cannot start " << argv.front() << ": " << std::strerror(spawnError);
        return outcome;
    }
    childEnd.reset();
    errChildEnd.reset();
    injectorEnd.reset();
    allocatorEnd.reset();

    // Each pipe and socket holds far more than the program writes, so reading
    // one after the other cannot block it.
    const Clock::time_point deadline = Clock::now() + patience;
    const bool ended = (reader.get() < 0 || readPieces(reader.get(), outcome.writes, deadline)) &&
                       readPieces(errReader.get(), outcome.errWrites, deadline);
    if (!ended) {
        kill(pid, SIGKILL);
        ADD_FAILURE() << "the program did not end within " << patience.count()
                      << " seconds: it waits for something";
    }
    outcome.out = joined(outcome.writes);
    outcome.err = joined(outcome.errWrites);
    while (waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
    }
    if (outFile.get() >= 0) {
        outcome.out = readFile(outFile.get());
    }
    outcome.injectorReport = joined(readPieces(injectorReader.get()));
    outcome.allocatorReport = joined(readPieces(allocatorReader.get()));
    return outcome;
}

int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

std::string errorLine(int error) {
    return std::string("person: write error: ") + std::strerror(error) + "\n";
}

std::vector<Bytes> bytesOf(const std::vector<std::string>& pieces) {
    return {pieces.begin(), pieces.end()};
}

// Every case below compares with the fixture, so it must be the two lines.
TEST(ProgramTest, FixtureHoldsTwoLinesOf128Bytes) {
    EXPECT_EQ(expectedOutput().size(), 128U);
    EXPECT_EQ(std::count(expectedOutput().begin(), expectedOutput().end(), '\n'), 2);
    EXPECT_EQ(expectedOutput().back(), '\n');
}

struct IgnoredInputCase {
    const char* name;
    Launch launch;
};

void PrintTo(const IgnoredInputCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class IgnoresItsInputsTest : public testing::TestWithParam<IgnoredInputCase> {};

TEST_P(IgnoresItsInputsTest, OutputAndStatusStayTheSame) {
    const Outcome outcome = run(GetParam().launch);
    EXPECT_EQ(exitCode(outcome.status), 0);
    EXPECT_EQ(Bytes(outcome.out), Bytes(expectedOutput()));
    EXPECT_EQ(Bytes(outcome.err), Bytes(""));
}

Launch withName(std::string name) {
    Launch launch;
    launch.name = std::move(name);
    return launch;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoresItsInputsTest,
    testing::Values(IgnoredInputCase{"Options", withArguments({"--help", "--version", "-v"})},
                    IgnoredInputCase{"Operands", withArguments({"Woody", "Pride", "99", "true", "",
                                                                std::string(4096, 'a')})},
                    // A login shell's name, or a link's.
                    IgnoredInputCase{"OtherName", withName("-person")},
                    IgnoredInputCase{"EmptyEnvironment", withEnvironment({})},
                    IgnoredInputCase{
                        "ForeignLocale",
                        withEnvironment(localeEnvironment({"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8",
                                                           "LC_NUMERIC=de_DE.UTF-8"}))},
                    // Named by ssh from another machine, say: the program must not
                    // need the locale it is given.
                    IgnoredInputCase{"LocaleNotInstalled",
                                     withEnvironment({"LANG=xx_YY.UTF-8", "LC_ALL=xx_YY.UTF-8"})},
                    IgnoredInputCase{"OddEnvironment",
                                     withEnvironment({"PERSON=Woody", "HOME=/nonexistent",
                                                      "POSIXLY_CORRECT=1", "=", "NOEQUALS"})},
                    IgnoredInputCase{"StandardInputClosed", withInput(Input::Closed)},
                    IgnoredInputCase{"StandardInputWithData", withInput(Input::File)},
                    // A program that read its input would wait on these for ever.
                    IgnoredInputCase{"StandardInputOpenPipe", withInput(Input::OpenPipe)},
                    IgnoredInputCase{"StandardInputTerminal", withInput(Input::Terminal)}),
    caseName);

struct OutputCase {
    const char* name;
    Output output;
    std::optional<std::string> out;  // what reached it, where it can be read
};

void PrintTo(const OutputCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class SucceedsOnOutputTest : public testing::TestWithParam<OutputCase> {};

TEST_P(SucceedsOnOutputTest, WritesBothLinesAndExitsZero) {
    const OutputCase& testCase = GetParam();
    const Outcome outcome = run(withOutput(testCase.output));
    EXPECT_EQ(exitCode(outcome.status), 0);
    EXPECT_EQ(Bytes(outcome.err), Bytes(""));
    if (testCase.out) {
        EXPECT_EQ(Bytes(outcome.out), Bytes(*testCase.out));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SucceedsOnOutputTest,
                         testing::Values(OutputCase{"PipeWithReader", Output::Pipe,
                                                    expectedOutput()},
                                         OutputCase{"Terminal", Output::Terminal, expectedOutput()},
                                         OutputCase{"DevNull", Output::DevNull, std::nullopt}),
                         caseName);

// Each line is written whole, in one write, before the next is made.
TEST(ProgramTest, WritesEachLineInOneWriteAsSoonAsItIsComplete) {
    const Outcome outcome = run(withOutput(Output::Packets));
    EXPECT_EQ(exitCode(outcome.status), 0);
    EXPECT_EQ(bytesOf(outcome.writes), expectedLines());
}

std::optional<ElfW(Ehdr)> elfHeader(int file) {
    ElfW(Ehdr) header{};
    if (pread(file, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        header.e_ident[EI_MAG0] != ELFMAG0 || header.e_ident[EI_MAG1] != ELFMAG1 ||
        header.e_ident[EI_MAG2] != ELFMAG2 || header.e_ident[EI_MAG3] != ELFMAG3) {
        return std::nullopt;
    }
    return header;
}

constexpr bool builtWithAddressSanitizer =
#ifdef __SANITIZE_ADDRESS__
    true;
#elif defined(__has_feature)
    __has_feature(address_sanitizer);
#else
    false;
#endif

// What the program under test is, as far as its faults can be injected.
struct Executable {
    bool elf = false;           // an ELF program, not a script
    bool otherMachine = false;  // an ELF program of another machine or word size
    bool dynamic = false;       // a program of this machine with a program interpreter
    bool emulated = false;      // one that the kernel hands to an emulator
};

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t index = 0; index + 1 < hex.size(); index += 2) {
        constexpr int base = 16;
        bytes.push_back(
            static_cast<char>(std::stoi(std::string(hex.substr(index, 2)), nullptr, base)));
    }
    return bytes;
}

// Whether the kernel hands the program to an emulator, as it hands another
// machine's programs to qemu-user: an enabled binfmt_misc entry knows its
// first bytes. This test, an emulated one, then sees itself as the same
// machine.
bool runByAnEmulator(int program) {
    std::error_code error;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator("/proc/sys/fs/binfmt_misc", error)) {
        std::ifstream file(entry.path());
        std::string line;
        bool enabled = false;
        off_t offset = 0;
        std::string magic;
        std::string mask;
        while (std::getline(file, line)) {
            std::istringstream words(line);
            std::string key;
            std::string value;
            words >> key >> value;
            enabled = enabled || key == "enabled";
            if (key == "offset") {
                offset = std::stol(value);
            } else if (key == "magic") {
                magic = fromHex(value);
            } else if (key == "mask") {
                mask = fromHex(value);
            }
        }
        std::string bytes(magic.size(), '\0');
        if (!enabled || magic.empty() ||
            pread(program, bytes.data(), bytes.size(), offset) !=
                static_cast<ssize_t>(bytes.size())) {
            continue;
        }
        mask.resize(magic.size(), '\xff');
        bool known = true;
        for (std::size_t index = 0; index < magic.size(); ++index) {
            known = known && ((bytes.at(index) ^ magic.at(index)) & mask.at(index)) == 0;
        }
        if (known) {
            return true;
        }
    }
    return false;
}

Executable inspect(const char* path) {
    Executable executable;
    // open is POSIX's, variadic for its optional mode.
    const Descriptor program(open(path, O_RDONLY | O_CLOEXEC));           // NOLINT(*-vararg)
    const Descriptor self(open("/proc/self/exe", O_RDONLY | O_CLOEXEC));  // NOLINT(*-vararg)
    const std::optional<ElfW(Ehdr)> header = elfHeader(program.get());
    const std::optional<ElfW(Ehdr)> ours = elfHeader(self.get());
    if (!ours) {
        ADD_FAILURE() << "cannot read this test's own ELF header from /proc/self/exe";
        return executable;
    }
    if (!header) {
        return executable;  // a script, say, that starts the program
    }
    executable.elf = true;
    executable.emulated = runByAnEmulator(program.get());
    // Class and machine lie at the same offsets in either class's header.
    executable.otherMachine = header->e_ident[EI_CLASS] != ours->e_ident[EI_CLASS] ||
                              header->e_machine != ours->e_machine;
    for (std::size_t index = 0; !executable.otherMachine && index < header->e_phnum; ++index) {
        ElfW(Phdr) segment{};
        const auto offset = static_cast<off_t>(header->e_phoff + (index * header->e_phentsize));
        if (pread(program.get(), &segment, sizeof segment, offset) !=
            static_cast<ssize_t>(sizeof segment)) {
            break;
        }
        executable.dynamic = executable.dynamic || segment.p_type == PT_INTERP;
    }
    return executable;
}

// The fault injector's faults that it reports as "fired: NAME" once made:
// those of a seccomp filter (closing standard output fails, the first write
// to standard error is answered without being made, the files opened are
// watched), and the program as process 1 of a PID namespace.
constexpr std::string_view closeFailsOption = "--close-stdout-error=";
constexpr std::string_view shortErrorWriteOption = "--short-error-write=";
constexpr std::string_view interruptedErrorWrite = "--interrupt-error-write";
constexpr std::string_view reportOpens = "--report-opens";

// The report lines that say each reported fault of the options was made.
std::vector<Bytes> faultsFired(const std::vector<std::string>& faults) {
    std::vector<Bytes> fired;
    for (const std::string_view fault : faults) {
        for (const std::string_view filtered : {closeFailsOption, shortErrorWriteOption,
                                                interruptedErrorWrite, asProcessOne, reportOpens}) {
            if (fault.rfind(filtered, 0) == 0) {
                const std::string_view name = filtered.substr(2, filtered.find('=') - 2);
                fired.emplace_back("fired: " + std::string(name) + "\n");
            }
        }
    }
    return fired;
}

const Executable& programUnderTest() {
    static const Executable executable = inspect(PERSON_PROGRAM);
    return executable;
}

// Why a case's filtered faults cannot reach the program, if they cannot.
std::optional<std::string> filterCannotReach(const Launch& launch) {
    const std::vector<std::string>& faults = launch.faults;
    const bool filtered = std::any_of(faults.begin(), faults.end(), [](std::string_view fault) {
        return fault.rfind(closeFailsOption, 0) == 0 ||
               fault.rfind(shortErrorWriteOption, 0) == 0 || fault == interruptedErrorWrite;
    });
    if (filtered && programUnderTest().otherMachine) {
        return std::string(
                   "the fault injector's filter knows only this machine's system calls, "
                   "and ") +
               PERSON_PROGRAM + " is another machine's program";
    }
    return std::nullopt;
}

// The fault injector's word that it cannot make a fault here: on its own
// descriptor, which the program never has.
std::optional<std::string> injectorCannot(const Outcome& outcome) {
    constexpr std::string_view unsupported = "unsupported: ";
    if (outcome.injectorReport.rfind(unsupported, 0) != 0) {
        return std::nullopt;
    }
    return "the fault injector cannot make the fault here: " +
           outcome.injectorReport.substr(unsupported.size());
}

// Every reported fault was made: a fault that never fired shows nothing.
void expectFaultsFired(const Launch& launch, const Outcome& outcome) {
    const std::vector<Bytes> fired = faultsFired(launch.faults);
    std::vector<Bytes> reported;
    std::istringstream lines(outcome.injectorReport);
    for (std::string line; std::getline(lines, line);) {
        const Bytes entry(line + "\n");
        if (std::find(fired.begin(), fired.end(), entry) != fired.end() &&
            std::find(reported.begin(), reported.end(), entry) == reported.end()) {
            reported.push_back(entry);
        }
    }
    EXPECT_EQ(reported, fired) << "the fault injector's report: "
                               << testing::PrintToString(Bytes(outcome.injectorReport));
}

// Why the kernel does not run the program itself, if it does not: what runs
// it then is a script's interpreter, or an emulator.
std::optional<std::string> notRunDirectly() {
    const Executable& program = programUnderTest();
    if (!program.elf || program.otherMachine || program.emulated) {
        return std::string(PERSON_PROGRAM) +
               " is not an ELF program that this machine runs itself, but one that a script "
               "or an emulator runs";
    }
    return std::nullopt;
}

// The files that the dynamic loader opens: its cache, and the libraries.
bool openedByTheLoader(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    return path == "/etc/ld.so.cache" || name.find(".so") != std::string::npos;
}

// It opens no file of its own, even where its environment names a locale,
// and its input is a file: what opens files is the dynamic loader, and
// AddressSanitizer's runtime, which reads its own process's facts in /proc.
TEST(ProgramTest, OpensNoFileOfItsOwn) {
    if (const std::optional<std::string> reason = notRunDirectly()) {
        GTEST_SKIP() << *reason << ", which opens files of its own";
    }
    Launch launch = withEnvironment(localeEnvironment({"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"}));
    launch.input = Input::File;
    launch.faults = {std::string(reportOpens)};
    const Outcome outcome = run(launch);
    if (const std::optional<std::string> reason = injectorCannot(outcome)) {
        GTEST_SKIP() << *reason;
    }
    expectFaultsFired(launch, outcome);
    EXPECT_EQ(exitCode(outcome.status), 0);
    EXPECT_EQ(Bytes(outcome.out), Bytes(expectedOutput()));
    std::istringstream lines(outcome.injectorReport);
    constexpr std::string_view opened = "opened: ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("fired: ", 0) == 0) {
            continue;
        }
        const std::string path = line.substr(opened.size());
        EXPECT_TRUE(line.rfind(opened, 0) == 0 &&
                    (openedByTheLoader(path) ||
                     (builtWithAddressSanitizer && path.rfind("/proc/", 0) == 0)))
            << "the fault injector's report: " << testing::PrintToString(Bytes(line));
    }
}

struct WriteErrorCase {
    const char* name;
    Launch launch;
    std::optional<std::string> out;  // what reached standard output, where it can be read
    int error;                       // whose text, in the C locale, the line must give
    const char* locale = nullptr;    // one the case needs generated
};

// Why a case that needs the locale cannot show anything here, if it cannot.
std::optional<std::string> localeMissing(const char* name) {
    const locale_t locale = newLocale(name);
    if (locale == locale_t{}) {
        return std::string("the locale ") + name +
               " is not generated here (localedef, and LOCPATH if it is not the system's)";
    }
    // This process never calls setlocale, so strerror gives the C locale's text.
    const bool translated = std::string_view(strerror_l(ENOSPC, locale)) != std::strerror(ENOSPC);
    freelocale(locale);
    if (!translated) {
        return std::string("the C library has no messages for ") + name + " here";
    }
    return std::nullopt;
}

void PrintTo(const WriteErrorCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class WriteErrorTest : public testing::TestWithParam<WriteErrorCase> {};

// Why a case cannot show anything here, before it runs, if it cannot.
std::optional<std::string> cannotRunHere(const WriteErrorCase& testCase) {
    if (testCase.locale != nullptr) {
        return localeMissing(testCase.locale);
    }
    const std::vector<std::string>& faults = testCase.launch.faults;
    if (std::find(faults.begin(), faults.end(), asProcessOne) != faults.end()) {
        if (const std::optional<std::string> reason = notRunDirectly()) {
            return *reason + ", which handles signals of its own as process 1";
        }
    }
    return filterCannotReach(testCase.launch);
}

TEST_P(WriteErrorTest, ReportsTheErrorInOneWriteAndExitsOne) {
    const WriteErrorCase& testCase = GetParam();
    if (const std::optional<std::string> reason = cannotRunHere(testCase)) {
        GTEST_SKIP() << *reason;
    }
    const Outcome outcome = run(testCase.launch);
    if (const std::optional<std::string> reason = injectorCannot(outcome)) {
        GTEST_SKIP() << *reason;
    }
    expectFaultsFired(testCase.launch, outcome);
    EXPECT_EQ(exitCode(outcome.status), 1) << "status " << outcome.status;
    EXPECT_EQ(bytesOf(outcome.errWrites), std::vector<Bytes>{errorLine(testCase.error)});
    if (testCase.out) {
        EXPECT_EQ(Bytes(outcome.out), Bytes(*testCase.out));
    }
}

// Faults of the injector: a file-size limit that lets the first line through
// (the output file then holding exactly the limit shows that it was
// reached), signals ignored (so that the write fails with EFBIG or EPIPE
// instead), and a close of standard output that fails as on NFS or under a
// quota.
std::string firstLineOnly() { return "--file-size-limit=" + std::to_string(firstLine().size()); }
std::string ignored(int signal) { return "--ignore-signal=" + std::to_string(signal); }
std::string closeFails(int error) { return std::string(closeFailsOption) + std::to_string(error); }

// The program never changes its locale, so its messages stay the C locale's
// whatever the environment asks for.
Launch germanOnFullDisk() {
    Launch launch = withEnvironment(localeEnvironment({"LC_ALL=de_DE.UTF-8"}));
    launch.output = Output::DevFull;
    return launch;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteErrorTest,
    testing::Values(
        WriteErrorCase{"FullDisk", withOutput(Output::DevFull), std::nullopt, ENOSPC},
        WriteErrorCase{"FullDiskInGermanLocale", germanOnFullDisk(), std::nullopt, ENOSPC,
                       "de_DE.UTF-8"},
        WriteErrorCase{"ClosedOutput", withOutput(Output::Closed), std::nullopt, EBADF},
        WriteErrorCase{"SecondLineTooLarge",
                       withOutput(Output::File, {firstLineOnly(), ignored(SIGXFSZ)}), firstLine(),
                       EFBIG},
        WriteErrorCase{"PipeWithoutReaderSignalIgnored",
                       withOutput(Output::PipeWithoutReader, {ignored(SIGPIPE)}), std::nullopt,
                       EPIPE},
        WriteErrorCase{"CloseFailsWithIoError", withOutput(Output::File, {closeFails(EIO)}),
                       expectedOutput(), EIO},
        WriteErrorCase{"CloseFailsWithFullDisk", withOutput(Output::File, {closeFails(ENOSPC)}),
                       expectedOutput(), ENOSPC},
        WriteErrorCase{"CloseFailsOverQuota", withOutput(Output::File, {closeFails(EDQUOT)}),
                       expectedOutput(), EDQUOT},
        // As process 1 no signal ends it, so the writes fail.
        WriteErrorCase{"PipeWithoutReaderAsProcessOne",
                       withOutput(Output::PipeWithoutReader, {std::string(asProcessOne)}),
                       std::nullopt, EPIPE},
        WriteErrorCase{"SecondLineTooLargeAsProcessOne",
                       withOutput(Output::File, {firstLineOnly(), std::string(asProcessOne)}),
                       firstLine(), EFBIG},
        // A number the C library has no text for: a sandbox's, say.
        WriteErrorCase{"CloseFailsWithUnnamedErrno", withOutput(Output::File, {closeFails(4095)}),
                       expectedOutput(), 4095}),
    caseName);

// A descriptor may take part of the line, or be interrupted before taking
// any: the fault injector answers the program's first write to standard
// error so, without making it, and the program must write the rest, once.
struct PartialWriteCase {
    const char* name;
    std::string fault;
    std::size_t taken;  // bytes of the line that the answer says were written
};

void PrintTo(const PartialWriteCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class PartialErrorWriteTest : public testing::TestWithParam<PartialWriteCase> {};

TEST_P(PartialErrorWriteTest, WritesTheRestOfTheLine) {
    const PartialWriteCase& testCase = GetParam();
    const Launch launch = withOutput(Output::DevFull, {testCase.fault});
    if (const std::optional<std::string> reason = filterCannotReach(launch)) {
        GTEST_SKIP() << *reason;
    }
    const Outcome outcome = run(launch);
    if (const std::optional<std::string> reason = injectorCannot(outcome)) {
        GTEST_SKIP() << *reason;
    }
    expectFaultsFired(launch, outcome);
    EXPECT_EQ(exitCode(outcome.status), 1) << "status " << outcome.status;
    EXPECT_EQ(bytesOf(outcome.errWrites),
              std::vector<Bytes>{errorLine(ENOSPC).substr(testCase.taken)});
}

PartialWriteCase takenShort(const char* name, std::size_t bytes) {
    return {name, std::string(shortErrorWriteOption) + std::to_string(bytes), bytes};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartialErrorWriteTest,
    testing::Values(takenShort("OneByteTaken", 1),
                    takenShort("FirstPieceTaken", std::string_view("person: write error").size()),
                    takenShort("PartOfTheReasonTaken", errorLine(ENOSPC).size() / 2),
                    takenShort("AllButTheNewlineTaken", errorLine(ENOSPC).size() - 1),
                    PartialWriteCase{"Interrupted", std::string(interruptedErrorWrite), 0}),
    caseName);

#if defined(FAILING_ALLOCATOR) || defined(FAILING_ALLOCATOR_PROGRAM)

// Memory may be what ran out when a write fails, so the report must need
// none: with every allocation failing once standard output has failed or
// been closed, the program still exits 1 with its line, in one write, also
// for an errno that the C library has no text for (a sandbox's, or a
// driver's leaked ERESTARTSYS). The allocator is preloaded into a dynamically
// linked program; a static one cannot take it, so the build links a copy of
// the same program with it. At exit it says that the program tried no
// allocation, and that one tried then was refused.
struct AllocationCase {
    const char* name;
    Launch launch;
    std::string line;
};

void PrintTo(const AllocationCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class FailingAllocatorTest : public testing::TestWithParam<AllocationCase> {};

// Why the failing allocator cannot reach the program, if it cannot.
std::optional<std::string> allocatorCannotReach() {
#ifdef FAILING_ALLOCATOR_PROGRAM
    return std::nullopt;
#else
    if (builtWithAddressSanitizer) {
        return "AddressSanitizer refuses to run behind a preloaded library";
    }
    if (!programUnderTest().dynamic) {
        return std::string(PERSON_PROGRAM) +
               " is not a dynamically linked program of this machine, so no library can be "
               "preloaded into it";
    }
    return std::nullopt;
#endif
}

TEST_P(FailingAllocatorTest, ReportsTheErrorWithoutAllocating) {
    const AllocationCase& testCase = GetParam();
    if (const std::optional<std::string> reason = allocatorCannotReach()) {
        GTEST_SKIP() << *reason;
    }
    if (const std::optional<std::string> reason = filterCannotReach(testCase.launch)) {
        GTEST_SKIP() << *reason;
    }
    const Outcome outcome = run(testCase.launch);
    if (const std::optional<std::string> reason = injectorCannot(outcome)) {
        GTEST_SKIP() << *reason;
    }
    expectFaultsFired(testCase.launch, outcome);
    EXPECT_EQ(Bytes(outcome.allocatorReport), Bytes("loaded\ntried 0\nprobe refused\n"));
    EXPECT_EQ(exitCode(outcome.status), 1) << "status " << outcome.status;
    EXPECT_EQ(bytesOf(outcome.errWrites), std::vector<Bytes>{testCase.line});
}

Launch withFailingAllocator(Output output, std::vector<std::string> faults = {}) {
#ifdef FAILING_ALLOCATOR_PROGRAM
    Launch launch = withOutput(output, std::move(faults));
    launch.program = FAILING_ALLOCATOR_PROGRAM;
#else
    faults.emplace_back("--preload=" FAILING_ALLOCATOR);
    Launch launch = withOutput(output, std::move(faults));
#endif
    launch.allocatorReport = true;
    return launch;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingAllocatorTest,
    testing::Values(AllocationCase{"FullDisk", withFailingAllocator(Output::DevFull),
                                   errorLine(ENOSPC)},
                    AllocationCase{"CloseFailsWithErrno4095",
                                   withFailingAllocator(Output::File, {closeFails(4095)}),
                                   "person: write error: Unknown error 4095\n"},
                    AllocationCase{"CloseFailsWithErrno512",
                                   withFailingAllocator(Output::File, {closeFails(512)}),
                                   "person: write error: Unknown error 512\n"}),
    caseName);
#endif

// No signal is handled: the default action ends the program without a word
// from it, as it ends other commands.
struct SignalCase {
    const char* name;
    Launch launch;
    int signal;
    std::optional<std::string> out;
};

void PrintTo(const SignalCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class EndsBySignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(EndsBySignalTest, EndsByTheDefaultActionSilently) {
    const SignalCase& testCase = GetParam();
    const Outcome outcome = run(testCase.launch);
    ASSERT_TRUE(WIFSIGNALED(outcome.status)) << "status " << outcome.status;
    EXPECT_EQ(WTERMSIG(outcome.status), testCase.signal);
    EXPECT_EQ(Bytes(outcome.err), Bytes(""));
    if (testCase.out) {
        EXPECT_EQ(Bytes(outcome.out), Bytes(*testCase.out));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndsBySignalTest,
    testing::Values(SignalCase{"PipeWithoutReader", withOutput(Output::PipeWithoutReader), SIGPIPE,
                               std::nullopt},
                    SignalCase{"FileSizeLimit", withOutput(Output::File, {firstLineOnly()}),
                               SIGXFSZ, firstLine()}),
    caseName);

}  // namespace
