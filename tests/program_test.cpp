// Black-box tests of the built program: each case starts it as a process with
// chosen arguments, environment and descriptors, and checks what it wrote and
// how it ended.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

const std::string firstLine = "My name is John Doe and I am 0 years old, and I am alive!.\n";
const std::string secondLine = "My name is Buzz Lightyear and I am 18 years old, and I am not alive.\n";
const std::string expectedOutput = firstLine + secondLine;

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
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

Fd temporaryFile(const std::string& contents = "") {
    char path[] = "/tmp/person-test-XXXXXX";
    Fd fd(mkostemp(path, O_CLOEXEC));
    if (fd.get() < 0) ADD_FAILURE() << "mkostemp: " << std::strerror(errno);
    unlink(path);
    if (!contents.empty() &&
        write(fd.get(), contents.data(), contents.size()) != static_cast<ssize_t>(contents.size()))
        ADD_FAILURE() << "cannot write the input file";
    lseek(fd.get(), 0, SEEK_SET);
    return fd;
}

std::string readAll(int fd) {
    lseek(fd, 0, SEEK_SET);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

Outcome run(Launch launch) {
    Outcome outcome;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);

    Fd input;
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

    Fd outFile, packetReader, childEnd;  // childEnd: the descriptor handed to the program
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
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        close(ends[0]);
        childEnd = Fd(ends[1]);
        posix_spawn_file_actions_adddup2(&actions, childEnd.get(), 1);
        break;
    }
    case Output::Packets: {
        // A sequenced-packet socket keeps write boundaries: each read returns
        // exactly what one write sent, so buffering across lines shows.
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            ADD_FAILURE() << "socketpair: " << std::strerror(errno);
        packetReader = Fd(ends[0]);
        childEnd = Fd(ends[1]);
        posix_spawn_file_actions_adddup2(&actions, childEnd.get(), 1);
        break;
    }
    }

    Fd errFile = temporaryFile();
    posix_spawn_file_actions_adddup2(&actions, errFile.get(), 2);

    // The program must meet the default signal actions, whatever this runner ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> argvStrings{PERSON_EXECUTABLE};
    argvStrings.insert(argvStrings.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv = pointers(argvStrings);
    std::vector<char*> envp;
    if (launch.env) envp = pointers(*launch.env);

    pid_t pid = -1;
    const int spawnError = posix_spawn(&pid, PERSON_EXECUTABLE, &actions, &attributes,
                                       argv.data(), launch.env ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) {
        ADD_FAILURE() << "cannot start " << PERSON_EXECUTABLE << ": " << std::strerror(spawnError);
        return outcome;
    }
    childEnd.reset();

    if (packetReader.get() >= 0) {
        char buffer[65536];
        ssize_t n;
        while ((n = read(packetReader.get(), buffer, sizeof buffer)) > 0) {
            outcome.writes.emplace_back(buffer, static_cast<size_t>(n));
            outcome.out.append(buffer, static_cast<size_t>(n));
        }
    }
    while (waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
    }
    if (outFile.get() >= 0) outcome.out = readAll(outFile.get());
    outcome.err = readAll(errFile.get());
    return outcome;
}

int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

TEST(ProgramTest, WritesExactlyTheTwoIntroductionLinesToAFile) {
    const Outcome outcome = run({});
    EXPECT_EQ(exitCode(outcome.status), 0);
    EXPECT_EQ(outcome.out.size(), 128U);
    EXPECT_EQ(outcome.out, expectedOutput);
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
    EXPECT_EQ(outcome.out, expectedOutput);
    EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoresItsInputsTest,
    testing::Values(
        IgnoredInputCase{"Options", {{"--help", "--version", "-v"}}},
        IgnoredInputCase{"Operands", {{"Woody", "Pride", "99", "true", "", std::string(4096, 'a')}}},
        IgnoredInputCase{"EmptyEnvironment", {{}, std::vector<std::string>{}}},
        IgnoredInputCase{"ForeignLocale",
                         {{}, std::vector<std::string>{"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8",
                                                       "LC_NUMERIC=de_DE.UTF-8"}}},
        IgnoredInputCase{"OddEnvironment",
                         {{}, std::vector<std::string>{"PERSON=Woody", "HOME=/nonexistent",
                                                       "POSIXLY_CORRECT=1", "=", "NOEQUALS"}}},
        IgnoredInputCase{"StandardInputClosed", {{}, std::nullopt, Input::Closed}},
        IgnoredInputCase{"StandardInputWithData", {{}, std::nullopt, Input::File}}),
    [](const testing::TestParamInfo<IgnoredInputCase>& info) { return info.param.name; });

TEST(ProgramTest, FlushesEachLineBeforeWritingTheNext) {
    const Outcome outcome = run({{}, std::nullopt, Input::DevNull, Output::Packets});
    EXPECT_EQ(exitCode(outcome.status), 0);
    ASSERT_EQ(outcome.out, expectedOutput);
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
    [](const testing::TestParamInfo<WriteErrorCase>& info) { return info.param.name; });

TEST(ProgramTest, PipeWithoutReaderEndsItByBrokenPipeSilently) {
    const Outcome outcome = run({{}, std::nullopt, Input::DevNull, Output::PipeWithoutReader});
    ASSERT_TRUE(WIFSIGNALED(outcome.status)) << "status " << outcome.status;
    EXPECT_EQ(WTERMSIG(outcome.status), SIGPIPE);
    EXPECT_EQ(outcome.err, "");
}

}  // namespace
