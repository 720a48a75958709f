// Black-box tests of the built program: each case starts it as a process with
// chosen arguments, environment and descriptors, and checks what it wrote and
// how it ended.
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::string_view firstLine =
    "My name is John Doe and I am 0 years old, and I am alive!.\n";
constexpr std::string_view secondLine =
    "My name is Buzz Lightyear and I am 18 years old, and I am not alive.\n";

std::string expectedOutput() { return std::string(firstLine) + std::string(secondLine); }

enum class Input { DevNull, Closed, File };
enum class Output { File, DevFull, Closed, PipeWithoutReader, Packets };

struct Launch {
    std::vector<std::string> args;
    std::optional<std::vector<std::string>> env;  // the test's own environment when unset
    Input input = Input::DevNull;
    Output output = Output::File;
};

struct Outcome {
    int status = -1;
    std::string out;
    std::vector<std::string> writes;  // one entry per write, for Output::Packets
    std::string err;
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

Descriptor temporaryFile(std::string_view contents = "") {
    std::string path = "/tmp/person-test-XXXXXX";
    Descriptor file(mkostemp(path.data(), O_CLOEXEC));
    if (file.get() < 0) {
        ADD_FAILURE() << "mkostemp: " << std::strerror(errno);
        return file;
    }
    unlink(path.c_str());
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
    std::array<int, 2> ends{-1, -1};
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
    case Output::PipeWithoutReader:
        if (pipe2(ends.data(), O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        }
        close(ends[0]);
        childEnd = Descriptor(ends[1]);
        posix_spawn_file_actions_adddup2(&actions, childEnd.get(), 1);
        break;
    case Output::Packets:
        // A sequenced-packet socket keeps write boundaries, so buffering
        // across lines shows in what the reader receives.
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends.data()) != 0) {
            ADD_FAILURE() << "socketpair: " << std::strerror(errno);
        }
        packetReader = Descriptor(ends[0]);
        childEnd = Descriptor(ends[1]);
        posix_spawn_file_actions_adddup2(&actions, childEnd.get(), 1);
        break;
    }

    const Descriptor errFile = temporaryFile();
    posix_spawn_file_actions_adddup2(&actions, errFile.get(), 2);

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

    std::vector<std::string> argvStrings{PERSON_EXECUTABLE};
    argvStrings.insert(argvStrings.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv = pointers(argvStrings);
    std::vector<char*> envp;
    if (launch.env) {
        envp = pointers(*launch.env);
    }

    pid_t pid = -1;
    const int spawnError = posix_spawn(&pid, PERSON_EXECUTABLE, &actions, &attributes, argv.data(),
                                       launch.env ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) {
        ADD_FAILURE() << "cannot start " << PERSON_EXECUTABLE << ": " << std::strerror(spawnError);
        return outcome;
    }
    childEnd.reset();

    if (packetReader.get() >= 0) {
        outcome.writes = readPieces(packetReader.get());
        outcome.out = joined(outcome.writes);
    }
    while (waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
    }
    if (outFile.get() >= 0) {
        outcome.out = readFile(outFile.get());
    }
    outcome.err = readFile(errFile.get());
    return outcome;
}

int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

TEST(ProgramTest, WritesExactlyTheTwoIntroductionLinesToAFile) {
    const Outcome outcome = run({});
    EXPECT_EQ(exitCode(outcome.status), 0);
    EXPECT_EQ(outcome.out.size(), 128U);
    EXPECT_EQ(outcome.out, expectedOutput());
    EXPECT_EQ(outcome.err, "");
}

struct IgnoredInputCase {
    const char* name;
    Launch launch;
};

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
        IgnoredInputCase{"Options", {{"--help", "--version", "-v"}, std::nullopt}},
        IgnoredInputCase{
            "Operands",
            {{"Woody", "Pride", "99", "true", "", std::string(4096, 'a')}, std::nullopt}},
        IgnoredInputCase{"EmptyEnvironment", {{}, std::vector<std::string>{}}},
        IgnoredInputCase{"ForeignLocale",
                         {{},
                          std::vector<std::string>{"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8",
                                                   "LC_NUMERIC=de_DE.UTF-8"}}},
        IgnoredInputCase{"OddEnvironment",
                         {{},
                          std::vector<std::string>{"PERSON=Woody", "HOME=/nonexistent",
                                                   "POSIXLY_CORRECT=1", "=", "NOEQUALS"}}},
        IgnoredInputCase{"StandardInputClosed", {{}, std::nullopt, Input::Closed}},
        IgnoredInputCase{"StandardInputWithData", {{}, std::nullopt, Input::File}}),
    [](const testing::TestParamInfo<IgnoredInputCase>& testCase) { return testCase.param.name; });

TEST(ProgramTest, FlushesEachLineBeforeWritingTheNext) {
    const Outcome outcome = run({{}, std::nullopt, Input::DevNull, Output::Packets});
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
    Output output;
    const char* reason;
};

class WriteErrorTest : public testing::TestWithParam<WriteErrorCase> {};

TEST_P(WriteErrorTest, ReportsTheErrorAndExitsOne) {
    const Outcome outcome = run({{}, std::nullopt, Input::DevNull, GetParam().output});
    EXPECT_EQ(exitCode(outcome.status), 1);
    EXPECT_EQ(outcome.err, std::string("person: write error: ") + GetParam().reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteErrorTest,
    testing::Values(WriteErrorCase{"FullDisk", Output::DevFull, "No space left on device"},
                    WriteErrorCase{"ClosedOutput", Output::Closed, "Bad file descriptor"}),
    [](const testing::TestParamInfo<WriteErrorCase>& testCase) { return testCase.param.name; });

TEST(ProgramTest, PipeWithoutReaderEndsItByBrokenPipeSilently) {
    const Outcome outcome = run({{}, std::nullopt, Input::DevNull, Output::PipeWithoutReader});
    ASSERT_TRUE(WIFSIGNALED(outcome.status)) << "status " << outcome.status;
    EXPECT_EQ(WTERMSIG(outcome.status), SIGPIPE);
    EXPECT_EQ(outcome.err, "");
}

}  // namespace
