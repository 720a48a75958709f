// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

#include "judges.h"

#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): the wait status macros are POSIX, not C++
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "cases.h"
#include "conduct.h"
#include "namespaces.h"
#include "start.h"
#include "strace_record.h"
#include "world.h"

namespace {

std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        text += piece;
    }
    return text;
}

std::vector<Bytes> asBytes(const std::vector<std::string>& pieces) {
    return {pieces.begin(), pieces.end()};
}
// The writes that the row expects standard output to take, a line each.
std::vector<std::string> linesOf(const Row& row) {
    std::size_t bytes = expectedOutput().size();
    if (row.lines == Lines::First) {
        bytes = firstLine().size();
    } else if (row.lines == Lines::None) {
        bytes = 0;
    } else if (row.lines == Lines::UpToLimit) {
        bytes = std::min(row.fileSizeLimit.value_or(0), bytes);
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes;) {
        const std::size_t end = std::min(expectedOutput().find('\n', start) + 1, bytes);
        lines.push_back(expectedOutput().substr(start, end - start));
        start = end;
    }
    return lines;
}

// What the program offers standard error, a write each: the error line,
// after a short write what is left of it, and after an interrupted one the
// same again. Only the last is made: strace answers the others.
std::vector<std::string> errorOffers(const Row& row) {
    if (row.error == 0) {
        return {};
    }
    std::string rest = errorLine(row.error);
    std::vector<std::string> offers;
    for (const Fault& fault : row.faults) {
        if (fault.kind != Fault::CloseFails) {
            offers.push_back(rest);
        }
        // A write that takes nothing ends the report, as does one that takes the rest.
        if (fault.kind == Fault::ShortErrorWrite &&
            (fault.value == 0 || rest.erase(0, static_cast<std::size_t>(fault.value)).empty())) {
            return offers;
        }
    }
    offers.push_back(rest);
    return offers;
}

// The writes to standard error that the row expects to be made: the offers
// that strace does not answer.
std::vector<std::string> errorWrites(const Row& row) {
    if (row.error == 0 || !streamKind(errorStream(row)).writable) {
        return {};
    }
    const std::vector<std::string> offers = errorOffers(row);
    const auto answered = static_cast<std::size_t>(std::ranges::count_if(
        row.faults, [](const Fault& fault) { return fault.kind != Fault::CloseFails; }));
    return {
        std::next(offers.begin(), static_cast<std::ptrdiff_t>(std::min(answered, offers.size()))),
        offers.end()};
}

void expectEnding(const Row& row, int status) {
    if (row.signal != 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal)
            << "not ended by signal " << row.signal << " but with status " << status;
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == row.status)
            << "not exit status " << row.status << " but status " << status;
    }
}

// The terminal's settings, each compared with what they were.
void expectSameTerminal(const Pty& pty) {
    termios now{};
    winsize size{};
    tcgetattr(pty.device.get(), &now);
    control(pty.device.get(), TIOCGWINSZ, &size);
    const termios& was = pty.settings;
    std::vector<std::string> changed;
    const auto compare = [&](const char* what, auto after, auto before) {
        if (after != before) {
            changed.emplace_back(what);
        }
    };
    compare("input modes", now.c_iflag, was.c_iflag);
    compare("output modes", now.c_oflag, was.c_oflag);
    compare("control modes", now.c_cflag, was.c_cflag);
    compare("local modes, such as echo", now.c_lflag, was.c_lflag);
    compare("line discipline", now.c_line, was.c_line);
    compare("special characters", std::ranges::equal(now.c_cc, was.c_cc), true);
    compare("input speed", cfgetispeed(&now), cfgetispeed(&was));
    compare("output speed", cfgetospeed(&now), cfgetospeed(&was));
    compare("rows", size.ws_row, pty.size.ws_row);
    compare("columns", size.ws_col, pty.size.ws_col);
    int exclusive = 0;
    control(pty.device.get(), TIOCGEXCL, &exclusive);
    compare("exclusive use", exclusive, 0);
    EXPECT_EQ(changed, std::vector<std::string>{}) << "the terminal's settings that changed";
}

// A file's bytes and offset after the program wrote `written` at it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a name, then bytes
void expectFileHolds(const Channel& end, const std::string& name, const std::string& written) {
    const std::string contents = fileContents(end.path);
    EXPECT_EQ(Bytes(contents), Bytes(end.data + written)) << name << "'s file";
    const off_t expected = written.empty() ? end.offset : static_cast<off_t>(contents.size());
    EXPECT_EQ(lseek(end.programsEnd.get(), 0, SEEK_CUR), expected) << name << "'s offset";
}

// What a device of the test's own reads after the run, as before it; a
// setting that the program changed is put back.
void expectDeviceReads(const char* device, const std::string& before) {
    const std::string after = fileContents(device);
    EXPECT_EQ(Bytes(after), Bytes(before))
        << "what " << device << " reads, before the run and after";
    if (after != before) {
        std::ofstream(device) << before;
    }
}

// What the program left of a descriptor's open file description: its status
// flags, its file's mode and time, which is no later than `ended`, a file's
// other bytes and offset, a device's reading, and an input pipe's data.
void expectLeftAsGiven(const Channel& end, int target, const std::string& written,
                       std::time_t ended) {
    if (end.programsEnd.get() < 0) {
        return;
    }
    const std::string name = "descriptor " + std::to_string(target);
    // <sys/stat.h> gives it, through a header of glibc's that the check does not read.
    struct stat now = {};  // NOLINT(misc-include-cleaner)
    fstat(end.programsEnd.get(), &now);
    const std::vector<int> before{end.flags, static_cast<int>(end.file.st_mode)};
    const std::vector<int> after{statusFlags(end.programsEnd.get()), static_cast<int>(now.st_mode)};
    EXPECT_EQ(after, before) << name << "'s file status flags and file mode";
    // A terminal's times come from another clock than the file systems',
    // and in steps: they may stray a second either way.
    const std::time_t stray = end.terminal != nullptr ? 1 : 0;
    const std::vector<std::time_t> times{end.file.st_mtim.tv_sec - stray, now.st_mtim.tv_sec,
                                         ended + stray};
    EXPECT_TRUE(std::ranges::is_sorted(times))
        << name
        << "'s file's time, then, after the run, and now: " << testing::PrintToString(times);
    const StreamKind& kind = streamKind(end.stream);
    if (kind.opening == StreamKind::File || kind.opening == StreamKind::FullFileSystem) {
        expectFileHolds(end, name, written);
    } else if (kind.opening == StreamKind::Device && kind.holds == StreamKind::Data) {
        expectDeviceReads(kind.device, end.data);
    } else if (kind.opening == StreamKind::Pipe && !end.data.empty() && end.input) {
        EXPECT_EQ(Bytes(pending(end.programsEnd.get(), end.data.size())), Bytes(end.data))
            << "the input left unread";
    }
}

// No call beyond what the C library makes for every program, and in the
// start-up, what it makes for a program linked as this one is.
void expectNothingElse(const std::vector<Call>& calls, const Context& context) {
    std::vector<Bytes> elsewhere;
    for (const Refusal& refusal : refusals(calls, context)) {
        elsewhere.emplace_back(refusal.why + ": " + refusal.call->shown.substr(0, quoted));
    }
    EXPECT_EQ(elsewhere, std::vector<Bytes>{})
        << "calls beyond what the C library makes for every program";
}

// What the writes to a descriptor offered, or took where `taken` is set.
std::vector<std::string> writtenTo(const std::vector<Call>& calls, int descriptor, bool taken) {
    std::vector<std::string> writes;
    for (const Call& call : writesTo(calls, descriptor)) {
        const std::string offered = bytesOf(argumentOf(call, 1));
        if (!taken) {
            writes.push_back(offered);
        } else if (const long long result = call.result.value_or(-1); result > 0) {
            writes.push_back(offered.substr(0, static_cast<std::size_t>(result)));
        }
    }
    return writes;
}

// Standard output is offered its bytes in order, and takes each line in one
// write, as far as it takes them; after a write that fails, nothing more is
// offered there. Standard error is offered what the row expects.
void expectWrites(const Row& row, const std::vector<Call>& calls) {
    std::size_t taken = 0;
    bool failed = false;
    std::vector<Bytes> astray;
    for (const Call& call : writesTo(calls, 1)) {
        const std::string offered = bytesOf(argumentOf(call, 1));
        if (failed || expectedOutput().compare(taken, offered.size(), offered) != 0) {
            astray.emplace_back(call.shown.substr(0, quoted));
        }
        const long long result = call.result.value_or(-1);
        failed = failed || result < 0;
        taken += result > 0 ? static_cast<std::size_t>(result) : 0;
    }
    EXPECT_EQ(astray, std::vector<Bytes>{})
        << "writes to standard output of other bytes than its next, or after one failed";
    EXPECT_EQ(asBytes(writtenTo(calls, 1, true)), asBytes(linesOf(row)))
        << "the writes to standard output";
    EXPECT_EQ(asBytes(writtenTo(calls, 2, false)), asBytes(errorOffers(row)))
        << "the writes offered to standard error";
}

// How the row's own part goes: it closes standard output unless a write to
// it failed or a signal ended the run first (a close that fails is one that
// came; a signal may come after it, on the error line), and it exits unless
// a signal ends it.
Course courseOf(const Row& row) {
    const bool closeFails = std::ranges::any_of(
        row.faults, [](const Fault& fault) { return fault.kind == Fault::CloseFails; });
    return {.closes = closeFails || (row.signal == 0 && row.error == 0), .exits = row.signal == 0};
}

// The writes that the row expects, a list for each descriptor of the
// program's; with 2>&1, those to standard error are standard output's.
std::array<std::vector<std::string>, 4> expectedWrites(const Row& row) {
    std::array<std::vector<std::string>, 4> writes{std::vector<std::string>{}, linesOf(row),
                                                   errorWrites(row), std::vector<std::string>{}};
    if (row.err == Stream::SameAsOutput) {
        writes.at(1).insert(writes.at(1).end(), writes.at(2).begin(), writes.at(2).end());
        writes.at(2).clear();
    }
    return writes;
}

// What the run left in its own /tmp, but the entries it reaches there, in
// its own /dev/shm, and among its own IPC objects.
void expectNothingLeftInIsolation(const Isolation& isolation, const Outcome& outcome) {
    std::vector<std::string> left = entries(isolation.temporary);
    std::erase_if(left, [&](const std::string& entry) {
        return std::ranges::find(isolation.kept, entry) != isolation.kept.end();
    });
    EXPECT_EQ(left, std::vector<std::string>{}) << "what is in /tmp";
    if (!isolation.sharedMemory.empty()) {
        EXPECT_EQ(entries(isolation.sharedMemory), std::vector<std::string>{})
            << "what is in /dev/shm";
    }
    EXPECT_EQ(ipcObjectsIn(outcome.ipcNamespace.get(), outcome.userNamespace.get()),
              std::vector<std::string>{})
        << "the IPC objects left";
}

// The working directory holds what the test put there, and nothing else,
// or stays removed; nothing is new beside it, nor in the home folder, nor
// where the run has its own /tmp, there.
void expectNothingLeftBehind(const Row& row, const World& world, const Outcome& outcome) {
    std::vector<std::string> left = entries(world.folder());
    std::erase(left, world.placed);
    EXPECT_EQ(left, std::vector<std::string>{}) << "what the program left in its working directory";
    std::error_code error;
    EXPECT_EQ(std::filesystem::exists(world.folder(), error), !row.workingDirectoryRemoved)
        << "the working directory, there or removed";
    EXPECT_EQ(entries(world.scratch / ""), world.scratchBefore)
        << "what is beside the working directory, before the run and after";
    EXPECT_EQ(entries(world.home()), std::vector<std::string>{}) << "what is in the home folder";
    EXPECT_EQ(entries(world.temporary()), std::vector<std::string>{}) << "what is in $TMPDIR";
    if (world.isolation) {
        expectNothingLeftInIsolation(*world.isolation, outcome);
    }
}

// What strace recorded of the program.
void expectRecord(const Row& row, const World& world, const std::string& program,
                  const Outcome& outcome, Learnt learnt) {
    const std::vector<Call> calls = programCalls(outcome.record, program, world.folder());
    constexpr std::size_t start = 4096;
    ASSERT_FALSE(calls.empty()) << "strace recorded no call of " << program << ": "
                                << testing::PrintToString(Bytes(outcome.record.substr(0, start)));
    Context context = contextOf(row, program);
    context.learnt = &learnt.startUp;
    expectNothingElse(calls, context);
    EXPECT_EQ(asBytes(outOfCourse(calls, ownPartStart(calls), courseOf(row), learnt, context)),
              std::vector<Bytes>{})
        << "the calls of the program's own part out of their course";
    expectWrites(row, calls);
    expectFaultsHit(row, calls);
}

// Another writer of a socket can still send on it, after the program.
void sendAfterTheRun(const World& world) {
    for (std::size_t target = 1; target < world.channels.size(); ++target) {
        if (streamKind(world.channels.at(target).stream).packets) {
            EXPECT_EQ(send(world.channels.at(target).programsEnd.get(), sentAfter.data(),
                           sentAfter.size(), MSG_NOSIGNAL),
                      static_cast<ssize_t>(sentAfter.size()))
                << lastError("a send on descriptor " + std::to_string(target));
        }
    }
}

// What the test's end of a pipe or socket received: the program's writes,
// after what it held, and before what was sent after the run.
void expectEndReceived(Channel& end, std::size_t target, std::vector<std::string> expected,
                       Clock::time_point deadline) {
    if (streamKind(end.stream).packets) {
        expected.emplace_back(sentAfter);
    }
    // What a slow reader's socket held, read out now where the program never
    // waited, so that what the program wrote is compared alone.
    if (streamKind(end.stream).slowReader && !end.readOut) {
        ADD_FAILURE() << "the program never waited in its write to descriptor " << target
                      << ", whose reader reads only then";
        readOut(end);
    }
    const std::vector<std::string> pieces = readAll(end.testsEnd.get(), deadline);
    EXPECT_EQ(Bytes(joined(pieces)), Bytes(end.data + joined(expected)))
        << "what descriptor " << target << " received";
    if (streamKind(end.stream).packets) {
        EXPECT_EQ(asBytes(pieces), asBytes(expected)) << "the writes to descriptor " << target;
    }
}

// What a terminal shows of the writes to the descriptors that it is; what
// was typed ahead stays unread.
void expectShown(const World& world, Pty& pty, bool raw,
                 const std::array<std::vector<std::string>, 4>& writes,
                 Clock::time_point deadline) {
    std::string written;
    for (std::size_t target = 0; target < world.channels.size(); ++target) {
        written += world.channels.at(target).terminal == &pty ? joined(writes.at(target)) : "";
    }
    EXPECT_EQ(Bytes(pending(pty.device.get(), typedAhead.size())), Bytes(std::string(typedAhead)))
        << "the input typed ahead, left unread";
    pty.device.reset();
    EXPECT_EQ(Bytes(joined(readAll(pty.controller.get(), deadline))),
              Bytes(raw ? written : asShown(written)))
        << "what the terminal shows";
}

// What reached the test's ends of pipes, sockets and terminals, once the
// program's ends are closed.
void expectReceived(World& world, const std::array<std::vector<std::string>, 4>& writes) {
    const Clock::time_point deadline = Clock::now() + patience;
    sendAfterTheRun(world);
    for (Channel& end : world.channels) {
        end.programsEnd.reset();
    }
    for (std::size_t target = 1; target < world.channels.size(); ++target) {
        if (world.channels.at(target).testsEnd.get() >= 0) {
            expectEndReceived(world.channels.at(target), target, writes.at(target), deadline);
        }
    }
    // A hung-up terminal shows nothing, and has no settings to look at.
    for (const std::unique_ptr<Pty>& pty : world.ptys) {
        if (pty && !pty->hungUp) {
            expectShown(world, *pty, pty == world.ptys.at(1), writes, deadline);
        }
    }
}

}  // namespace

void expectFaultsHit(const Row& row, const std::vector<Call>& calls) {
    std::vector<Bytes> injected;
    std::vector<Bytes> missed;
    auto next = row.faults.begin();
    for (const Call& call : calls) {
        if (call.injected) {
            injected.emplace_back(call.shown.substr(0, quoted));
        }
        const auto fault = std::find_if(next, row.faults.end(),
                                        [&](const Fault& each) { return hits(each, call); });
        if (fault == row.faults.end()) {
            continue;
        }
        if (!call.injected) {
            missed.emplace_back(call.shown.substr(0, quoted));
        }
        next = std::next(fault);
    }
    EXPECT_EQ(injected.size(), row.faults.size())
        << "the calls that strace answered: " << testing::PrintToString(injected);
    EXPECT_EQ(missed, std::vector<Bytes>{}) << "the calls that a fault missed";
}

Context contextOf(const Row& row, const std::string& program) {
    return {.reportTo = row.noMemory ? allocatorReport : -1, .program = program};
}

void judge(const Row& row, Run run, World& world, const std::string& program,
           const Outcome& outcome, const Learnt& learnt) {
    expectEnding(row, outcome.status);
    const std::array<std::vector<std::string>, 4> writes = expectedWrites(row);
    expectNothingLeftBehind(row, world, outcome);
    // The time of the end of the run, as the file system gives times.
    const std::string marker = world.scratch / "ended";
    std::ofstream(marker).put('\n');
    struct stat ended = {};
    stat(marker.c_str(), &ended);
    for (std::size_t target = 0; target < world.channels.size(); ++target) {
        expectLeftAsGiven(world.channels.at(target), static_cast<int>(target),
                          joined(writes.at(target)), ended.st_mtim.tv_sec);
    }
    for (const std::unique_ptr<Pty>& pty : world.ptys) {
        if (pty && !pty->hungUp) {
            expectSameTerminal(*pty);
        }
    }
    expectReceived(world, writes);
    if (row.noMemory) {
        world.allocatorWriter.reset();
        EXPECT_EQ(Bytes(joined(readAll(world.allocator.get(), Clock::now() + patience))),
                  Bytes(std::string(allocatorInForce)))
            << "the failing allocator's report";
    }
    if (run == Run::Traced) {
        expectRecord(row, world, program, outcome, learnt);
    }
}
