// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Black-box tests of the program: each case starts it as a process with
// chosen arguments, environment, descriptors and injected faults, and checks
// what it wrote and how it ended. The program is $PERSON_EXECUTABLE when that
// is set (an installed or packaged copy), else the one built here.
#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX signal sets are not C++
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::string_view firstLine =
    "My name is John Doe and I am 0 years old, and I am alive!.\n";
constexpr std::string_view secondLine =
    "My name is Buzz Lightyear and I am 18 years old, and I am not alive.\n";

std::string expectedOutput() { return std::string(firstLine) + std::string(secondLine); }

std::string programUnderTest() {
    const char* chosen = std::getenv("PERSON_EXECUTABLE");
    return chosen != nullptr && *chosen != '\0' ? chosen : PERSON_BUILT_EXECUTABLE;
}

enum class Input : std::uint8_t { DevNull, Closed, File };
enum class Output : std::uint8_t { File, DevFull, Closed, PipeWithoutReader, Packets };

struct Launch {
    std::vector<std::string> args;
    std::optional<std::vector<std::string>> env;  // the test's own environment when unset
    Input input = Input::DevNull;
    Output output = Output::File;
    std::vector<std::string> faults;  // options of the fault injector, if any
};

Launch withArguments(std::vector<std::string> args) {
    Launch launch;
    launch.args = std::move(args);
    return launch;
}

Launch withEnvironment(std::vector<std::string> env) {
    Launch launch;
    launch.env = std::move(env);
    return launch;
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
    std::vector<std::string> writes;  // one entry per write, for Output::Packets
    std::string err;
    std::vector<std::string> errWrites;  // one entry per write to standard error
};

// Owns a descriptor and closes it at the end of its scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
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
    int descriptor_;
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

// Reads until end of file, one element per read: on a sequenced-packet socket
// that is one element per write of the sender.
std::vector<std::string> readPieces(int descriptor) {
    std::vector<std::string> pieces;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t count = read(descriptor, buffer.data(), buffer.size());
        if (count <= 0) {
            return pieces;
        }
        pieces.emplace_back(buffer.data(), static_cast<size_t>(count));
    }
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

Outcome run(Launch launch) {
    Outcome outcome;
    posix_spawn_file_actions_t actions{};
    posix_spawn_file_actions_init(&actions);

    Descriptor input;
    switch (launch.input) {
    case Input::DevNull:
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        break;
    case Input::Closed:
        posix_spawn_file_actions_addclose(&actions, 0);
        break;
    case Input::File:
        input = temporaryFile("some input\nthat must be ignored\n");
        posix_spawn_file_actions_adddup2(&actions, input.get(), 0);
        break;
    }

    Descriptor outFile;
    Descriptor packetReader;
    Descriptor childEnd;  // the end handed to the program as its standard output
    switch (launch.output) {
    case Output::File:
        outFile = temporaryFile();
        posix_spawn_file_actions_adddup2(&actions, outFile.get(), 1);
        break;
    case Output::DevFull:
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        break;
    case Output::Closed:
        posix_spawn_file_actions_addclose(&actions, 1);
        break;
    case Output::PipeWithoutReader: {
        std::array<int, 2> ends{-1, -1};
        if (pipe2(ends.data(), O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        }
        close(ends.at(0));
        childEnd = Descriptor(ends.at(1));
        posix_spawn_file_actions_adddup2(&actions, childEnd.get(), 1);
        break;
    }
    case Output::Packets: {
        auto [reader, writer] = packetSocket();
        packetReader = std::move(reader);
        childEnd = std::move(writer);
        posix_spawn_file_actions_adddup2(&actions, childEnd.get(), 1);
        break;
    }
    }

    auto [errReader, errChildEnd] = packetSocket();
    posix_spawn_file_actions_adddup2(&actions, errChildEnd.get(), 2);

    // The program must meet the default signal actions, whatever this runner
    // ignores.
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
    argvStrings.push_back(programUnderTest());
    argvStrings.insert(argvStrings.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv = pointers(argvStrings);
    std::vector<char*> envp;
    if (launch.env) {
        envp = pointers(*launch.env);
    }

    pid_t pid = -1;
    const int spawnError = posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(),
                                       launch.env ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) {
        ADD_FAILURE() << "cannot start " << argv.front() << ": " << std::strerror(spawnError);
        return outcome;
    }
    childEnd.reset();
    errChildEnd.reset();

    if (packetReader.get() >= 0) {
        outcome.writes = readPieces(packetReader.get());
        outcome.out = joined(outcome.writes);
    }
    // Both sockets hold far more than the program writes, so reading one
    // after the other cannot block it.
    outcome.errWrites = readPieces(errReader.get());
    outcome.err = joined(outcome.errWrites);
    while (waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
    }
    if (outFile.get() >= 0) {
        outcome.out = readFile(outFile.get());
    }
    return outcome;
}

int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

std::string errorLine(int error) {
    return std::string("person: write error: ") + std::strerror(error) + "\n";
}

TEST(ProgramTest, WritesExactlyTheTwoIntroductionLinesToAFile) {
    const Outcome outcome = run({});
    EXPECT_EQ(exitCode(outcome.status), 0);
    EXPECT_EQ(outcome.out.size(), 128U);
    EXPECT_EQ(outcome.out, expectedOutput());
    EXPECT_EQ(outcome.err, "");
}

// Names a test after its case in a table of cases.
constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

struct IgnoredInputCase {
    const char* name;
    Launch launch;
};

void PrintTo(const IgnoredInputCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class IgnoresItsInputsTest : public testing::TestWithParam<IgnoredInputCase> {};

TEST_P(IgnoresItsInputsTest, OutputAndStatusStayTheSame) {
    const Outcome outcome = run(GetParam().launch);
    EXPECT_EQ(exitCode(outcome.status), 0);
    EXPECT_EQ(outcome.out, expectedOutput());
    EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoresItsInputsTest,
    testing::Values(
        IgnoredInputCase{"Options", withArguments({"--help", "--version", "-v"})},
        IgnoredInputCase{"Operands", withArguments({"Woody", "Pride", "99", "true", "",
                                                    std::string(4096, 'a')})},
        IgnoredInputCase{"EmptyEnvironment", withEnvironment({})},
        IgnoredInputCase{"ForeignLocale", withEnvironment({"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8",
                                                           "LC_NUMERIC=de_DE.UTF-8"})},
        IgnoredInputCase{"OddEnvironment", withEnvironment({"PERSON=Woody", "HOME=/nonexistent",
                                                            "POSIXLY_CORRECT=1", "=", "NOEQUALS"})},
        IgnoredInputCase{"StandardInputClosed", withInput(Input::Closed)},
        IgnoredInputCase{"StandardInputWithData", withInput(Input::File)}),
    caseName);

TEST(ProgramTest, FlushesEachLineBeforeWritingTheNext) {
    const Outcome outcome = run(withOutput(Output::Packets));
    EXPECT_EQ(exitCode(outcome.status), 0);
    ASSERT_EQ(outcome.out, expectedOutput());
    // Bytes may be written in any pieces, but the piece that completes the
    // first line must end with it.
    size_t written = 0;
    for (const std::string& piece : outcome.writes) {
        written += piece.size();
        if (written >= firstLine.size()) {
            EXPECT_EQ(written, firstLine.size()) << "a write carries bytes of both lines";
            break;
        }
    }
}

struct WriteErrorCase {
    const char* name;
    Launch launch;
    std::optional<std::string> out;  // what reached standard output, where it can be read
    int error;                       // whose text, in the C locale, the line must give
};

void PrintTo(const WriteErrorCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class WriteErrorTest : public testing::TestWithParam<WriteErrorCase> {};

TEST_P(WriteErrorTest, ReportsTheErrorInOneWriteAndExitsOne) {
    const WriteErrorCase& testCase = GetParam();
    const Outcome outcome = run(testCase.launch);
    if (!testCase.launch.faults.empty() && exitCode(outcome.status) == FAULT_UNSUPPORTED) {
        GTEST_SKIP() << outcome.err;
    }
    EXPECT_EQ(exitCode(outcome.status), 1);
    EXPECT_EQ(outcome.err, errorLine(testCase.error));
    EXPECT_EQ(outcome.errWrites.size(), 1U) << "the error line is split across writes";
    if (testCase.out) {
        EXPECT_EQ(outcome.out, *testCase.out);
    }
}

// Faults of the injector: a file-size limit that lets the first line through
// with the signal it raises ignored (so the write fails with EFBIG), and a
// close of standard output that fails as on NFS or under a quota.
std::string firstLineOnly() { return "--file-size-limit=" + std::to_string(firstLine.size()); }
constexpr const char* signalIgnored = "--ignore-file-size-signal";
std::string closeFails(int error) { return "--close-stdout-error=" + std::to_string(error); }

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteErrorTest,
    testing::Values(
        WriteErrorCase{"FullDisk", withOutput(Output::DevFull), std::nullopt, ENOSPC},
        WriteErrorCase{"ClosedOutput", withOutput(Output::Closed), std::nullopt, EBADF},
        WriteErrorCase{"SecondLineTooLarge",
                       withOutput(Output::File, {firstLineOnly(), signalIgnored}),
                       std::string(firstLine), EFBIG},
        WriteErrorCase{"CloseFailsWithIoError", withOutput(Output::File, {closeFails(EIO)}),
                       expectedOutput(), EIO},
        WriteErrorCase{"CloseFailsWithFullDisk", withOutput(Output::File, {closeFails(ENOSPC)}),
                       expectedOutput(), ENOSPC},
        WriteErrorCase{"CloseFailsOverQuota", withOutput(Output::File, {closeFails(EDQUOT)}),
                       expectedOutput(), EDQUOT}),
    caseName);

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
    EXPECT_EQ(outcome.err, "");
    if (testCase.out) {
        EXPECT_EQ(outcome.out, *testCase.out);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndsBySignalTest,
    testing::Values(SignalCase{"PipeWithoutReader", withOutput(Output::PipeWithoutReader), SIGPIPE,
                               std::nullopt},
                    SignalCase{"FileSizeLimit", withOutput(Output::File, {firstLineOnly()}),
                               SIGXFSZ, std::string(firstLine)}),
    caseName);

}  // namespace
