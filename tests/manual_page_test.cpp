// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The manual page's check, manual_page_test.sh, at 80 columns, where the page
// must pass it, and at 90, where the check must find the page too wide. The
// script skips only for want of man, which it names; the test judges that
// skip by the rules of every test's needs.
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "cases.h"
#include "needs.h"

namespace {

// What a command wrote on standard output and error, and how it ended.
struct Ran {
    int status = -1;
    std::string output;
};

Ran run(std::vector<std::string> command) {
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    Ran ran;
    std::array<int, 2> output{-1, -1};
    if (pipe2(output.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2 failed";
        return ran;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(output.at(1), 1);
        dup2(output.at(1), 2);
        execvp(argv.front(), argv.data());
        _exit(127);
    }
    close(output.at(1));
    std::array<char, 4096> buffer{};
    for (ssize_t bytes = 0; (bytes = read(output.at(0), buffer.data(), buffer.size())) > 0;) {
        ran.output.append(buffer.data(), static_cast<std::size_t>(bytes));
    }
    close(output.at(0));
    waitpid(child, &ran.status, 0);
    return ran;
}

// Whether the test must stop for want of man: the check skipped, saying why
// on its last line, or it ran where PERSON_TEST_LACKS says that man is
// missing. A check that skips without naming its need fails.
bool stoppedForMan(const Ran& ran) {
    constexpr int skipped = 77;
    if (!WIFEXITED(ran.status) || WEXITSTATUS(ran.status) != skipped) {
        return stopFor(Need::Man, std::nullopt);
    }
    constexpr std::string_view said = "needs man: ";
    std::string_view last = ran.output;
    while (last.ends_with('\n')) {
        last.remove_suffix(1);
    }
    last.remove_prefix(std::min(last.size(), last.rfind('\n') + 1));
    if (!last.starts_with(said)) {
        ADD_FAILURE() << "the check skipped without naming what it needs: "
                      << testing::PrintToString(Bytes(ran.output));
        return true;
    }
    last.remove_prefix(said.size());
    return stopFor(Need::Man, std::string(last));
}

struct Width {
    const char* name;
    int columns;
    bool passes;  // the page passes the check at this width
};

void PrintTo(const Width& width, std::ostream* stream) { *stream << width.name; }

class ManualPage : public testing::TestWithParam<Width> {};

TEST_P(ManualPage, PassesTheCheckOnlyAt80Columns) {
    const Width& width = GetParam();
    const Ran ran = run({"sh", MANUAL_PAGE_CHECK, MANUAL_PAGE, EXPECTED_OUTPUT_FILE,
                         std::to_string(width.columns)});
    if (stoppedForMan(ran)) {
        return;
    }
    const bool passed = WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0;
    EXPECT_EQ(passed, width.passes) << testing::PrintToString(Bytes(ran.output));
    if (!width.passes) {
        EXPECT_NE(ran.output.find("wider than 80"), std::string::npos)
            << testing::PrintToString(Bytes(ran.output));
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, ManualPage,
                         testing::Values(Width{.name = "At80", .columns = 80, .passes = true},
                                         Width{.name = "At90", .columns = 90, .passes = false}),
                         caseName);

// A check that exits 77 without naming its need does not pass for a skip.
TEST(ManualPageCheck, SkipWithoutANeedFails) {
    EXPECT_NONFATAL_FAILURE(stoppedForMan(run({"sh", "-c", "exit 77"})),
                            "without naming what it needs");
}

}  // namespace
