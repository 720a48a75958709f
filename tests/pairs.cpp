// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT
#include "pairs.h"

#include <signal.h>  // NOLINT(modernize-deprecated-headers): SIGPIPE is POSIX's, not C++'s

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conduct.h"

std::optional<Expected> byTheRule(const Row& row) {
    // What reaches a file under a limit depends on where the limit falls.
    if (row.fileSizeLimit) {
        return std::nullopt;
    }
    // A broken pipe ends the program, unless the signal is ignored or it is
    // process 1, to which no signal comes that it does not handle.
    const bool brokenPipeEnds = !row.processOne && std::ranges::find(row.ignoredSignals, SIGPIPE) ==
                                                       row.ignoredSignals.end();
    Expected expected{.lines = Lines::None, .status = 1};
    switch (row.out) {
    case Stream::Closed:
    case Stream::ReadFile:
    case Stream::ReadFileAtEnd:
        expected.error = EBADF;
        break;
    case Stream::DevFull:
    case Stream::FullFileSystem:
        expected.error = ENOSPC;
        break;
    case Stream::PipeWithoutReader:
    case Stream::SocketWithoutReader:
        expected = brokenPipeEnds ? Expected{.lines = Lines::None, .signal = SIGPIPE}
                                  : Expected{.lines = Lines::None, .status = 1, .error = EPIPE};
        break;
    case Stream::FullNonBlockingPipe:
        expected.error = EAGAIN;
        break;
    case Stream::NonBlockingPipeWithRoomForALine:
        expected = {.lines = Lines::First, .status = 1, .error = EAGAIN};
        break;
    case Stream::HungUpTerminal:
        expected.error = EIO;
        break;
    case Stream::NoWrites:
    case Stream::NumberOnly:
        expected.error = EINVAL;
        break;
    default:
        // All is written; the close may fail still.
        expected = {};
        if (!row.faults.empty() && row.faults.front().kind == Fault::CloseFails) {
            expected = {.status = 1, .error = static_cast<int>(row.faults.front().value)};
        }
    }
    // The error line on a pipe or socket whose reader has gone: a broken pipe.
    const Stream err = row.err == Stream::SameAsOutput ? row.out : row.err;
    if (expected.error != 0 && streamKind(err).withoutReader && brokenPipeEnds) {
        expected.status = 0;
        expected.signal = SIGPIPE;
    }
    return expected;
}

Expected expectedOf(const Row& row) {
    return {.lines = row.lines, .status = row.status, .signal = row.signal, .error = row.error};
}

namespace {

Fault closeFails(int error) { return {.kind = Fault::CloseFails, .value = error}; }

// A value of a setting: its name in a row's name, and how it sets the row.
struct Value {
    const char* name;
    void (*set)(Row&);
};

// The settings that pairs are made of: each way that standard output fails,
// each kind of standard error, environment, argv[0] and user.
std::array<std::vector<Value>, 5> settings() {
    return {{
        {{.name = "FullDisk", .set = [](Row& row) { row.out = Stream::DevFull; }},
         {.name = "FullFileSystem", .set = [](Row& row) { row.out = Stream::FullFileSystem; }},
         {.name = "OutputClosed", .set = [](Row& row) { row.out = Stream::Closed; }},
         {.name = "OutputForReading", .set = [](Row& row) { row.out = Stream::ReadFile; }},
         {.name = "NoReader",
          .set =
              [](Row& row) {
                  row.out = Stream::PipeWithoutReader;
                  row.ignoredSignals = {SIGPIPE};
              }},
         {.name = "NoReaderSignalled",
          .set = [](Row& row) { row.out = Stream::PipeWithoutReader; }},
         {.name = "FullPipe", .set = [](Row& row) { row.out = Stream::FullNonBlockingPipe; }},
         {.name = "RoomForALine",
          .set = [](Row& row) { row.out = Stream::NonBlockingPipeWithRoomForALine; }},
         {.name = "HungUp", .set = [](Row& row) { row.out = Stream::HungUpTerminal; }},
         {.name = "NoWrites", .set = [](Row& row) { row.out = Stream::NoWrites; }},
         {.name = "OnlyANumber", .set = [](Row& row) { row.out = Stream::NumberOnly; }},
         {.name = "CloseFails", .set = [](Row& row) { row.faults = {closeFails(EIO)}; }},
         {.name = "CloseFailsUnnamed", .set = [](Row& row) { row.faults = {closeFails(4095)}; }}},
        {{.name = "ErrPipe", .set = [](Row& row) { row.err = Stream::Pipe; }},
         {.name = "ErrSocket", .set = [](Row& row) { row.err = Stream::Socket; }},
         {.name = "ErrAppended", .set = [](Row& row) { row.err = Stream::AppendFile; }},
         {.name = "ErrNewFile", .set = [](Row& row) { row.err = Stream::NewFile; }},
         {.name = "ErrTerminal",
          .set =
              [](Row& row) {
                  row.in = Stream::Terminal;
                  row.err = Stream::Terminal;
              }},
         {.name = "ErrRawTerminal", .set = [](Row& row) { row.err = Stream::RawTerminal; }},
         {.name = "ErrDevNull", .set = [](Row& row) { row.err = Stream::DevNull; }},
         {.name = "ErrFullDisk", .set = [](Row& row) { row.err = Stream::DevFull; }},
         {.name = "ErrClosed", .set = [](Row& row) { row.err = Stream::Closed; }},
         {.name = "ErrFullPipe", .set = [](Row& row) { row.err = Stream::FullNonBlockingPipe; }},
         {.name = "ErrNoReader", .set = [](Row& row) { row.err = Stream::PipeWithoutReader; }},
         {.name = "ErrSocketNoReader",
          .set = [](Row& row) { row.err = Stream::SocketWithoutReader; }},
         {.name = "ErrIntoOutput", .set = [](Row& row) { row.err = Stream::SameAsOutput; }},
         {.name = "ErrNamedPipe", .set = [](Row& row) { row.err = Stream::NamedPipe; }},
         {.name = "ErrHungUp", .set = [](Row& row) { row.err = Stream::HungUpTerminal; }}},
        {{.name = "NoEnvironment", .set = [](Row& row) { row.environment = Environment::None; }},
         {.name = "SmallEnvironment",
          .set = [](Row& row) { row.environment = Environment::Small; }},
         {.name = "FullEnvironment", .set = [](Row& row) { row.environment = Environment::Full; }},
         {.name = "German", .set = [](Row& row) { row.environment = Environment::German; }},
         {.name = "UnknownLocale",
          .set = [](Row& row) { row.environment = Environment::UnknownLocale; }},
         {.name = "OddEnvironment", .set = [](Row& row) { row.environment = Environment::Odd; }}},
        {{.name = "ByPath", .set = [](Row& /*row*/) {}},
         {.name = "BareName", .set = [](Row& row) { row.argv0 = "person"; }},
         {.name = "RelativePath", .set = [](Row& row) { row.argv0 = "build/person"; }},
         {.name = "LoginName", .set = [](Row& row) { row.argv0 = "-person"; }}},
        {{.name = "ByRunner", .set = [](Row& /*row*/) {}},
         {.name = "ByNobody", .set = [](Row& row) { row.ordinaryUser = true; }}},
    }};
}

// A value of one setting, by the setting's and the value's places.
using Choice = std::pair<std::size_t, std::size_t>;
using Pair = std::pair<Choice, Choice>;

// The pair of two choices, the earlier setting's first.
Pair pairOf(const Choice& one, const Choice& other) {
    return one < other ? Pair{one, other} : Pair{other, one};
}

// Whether two values make a row together. 2>&1 into a pipe that the first
// line fills leaves the error line no room, which no rule says.
bool meet(const Value& one, const Value& other) {
    const std::set<std::string_view> names{one.name, other.name};
    return names != std::set<std::string_view>{"RoomForALine", "ErrIntoOutput"};
}

}  // namespace

namespace {

using Settings = std::array<std::vector<Value>, 5>;
// A row's value of each setting, as far as it is chosen.
using Chosen = std::array<std::optional<std::size_t>, 5>;

// Every pair of values of two settings that must meet in some row.
std::set<Pair> everyPair(const Settings& all) {
    std::set<Pair> pairs;
    for (std::size_t one = 0; one < all.size(); ++one) {
        for (std::size_t other = one + 1; other < all.size(); ++other) {
            for (std::size_t first = 0; first < all.at(one).size(); ++first) {
                for (std::size_t second = 0; second < all.at(other).size(); ++second) {
                    if (meet(all.at(one).at(first), all.at(other).at(second))) {
                        pairs.insert({{one, first}, {other, second}});
                    }
                }
            }
        }
    }
    return pairs;
}

// The value of a setting that meets the most pairs still unmet with those
// chosen, of those that meet them all.
std::size_t bestValue(const Settings& all, const Chosen& chosen, std::size_t setting,
                      const std::set<Pair>& unmet) {
    std::size_t best = 0;
    std::ptrdiff_t most = -1;
    for (std::size_t value = 0; value < all.at(setting).size(); ++value) {
        std::ptrdiff_t newly = 0;
        bool fits = true;
        for (std::size_t other = 0; other < all.size(); ++other) {
            if (const std::optional<std::size_t> their = chosen.at(other)) {
                const Choice theirs{other, *their};
                fits = fits && meet(all.at(setting).at(value), all.at(other).at(theirs.second));
                newly += unmet.contains(pairOf({setting, value}, theirs)) ? 1 : 0;
            }
        }
        if (fits && newly > most) {
            best = value;
            most = newly;
        }
    }
    return best;
}

// The row of the values chosen, named after them, its outcome by the rule.
Row rowOf(const Settings& all, const Chosen& chosen) {
    static std::deque<std::string> names;  // the rows' names, which they point to
    Row row{.name = ""};
    std::string name;
    for (std::size_t setting = 0; setting < all.size(); ++setting) {
        const Value& value = all.at(setting).at(chosen.at(setting).value_or(0));
        value.set(row);
        name += value.name;
    }
    row.name = names.emplace_back(name).c_str();
    const Expected expected = byTheRule(row).value_or(Expected{});
    row.lines = expected.lines;
    row.status = expected.status;
    row.signal = expected.signal;
    row.error = expected.error;
    return row;
}

}  // namespace

std::vector<Row> pairedRows() {
    const Settings all = settings();
    std::set<Pair> unmet = everyPair(all);
    std::vector<Row> rows;
    // A row for the first pair unmet, each other setting the value that meets
    // the most pairs still unmet, until every pair has met.
    while (!unmet.empty()) {
        Chosen chosen{};
        const auto [first, second] = *unmet.begin();
        chosen.at(first.first) = first.second;
        chosen.at(second.first) = second.second;
        for (std::size_t setting = 0; setting < all.size(); ++setting) {
            if (!chosen.at(setting)) {
                chosen.at(setting) = bestValue(all, chosen, setting, unmet);
            }
        }
        for (std::size_t one = 0; one < all.size(); ++one) {
            for (std::size_t other = one + 1; other < all.size(); ++other) {
                unmet.erase(
                    {{one, chosen.at(one).value_or(0)}, {other, chosen.at(other).value_or(0)}});
            }
        }
        rows.push_back(rowOf(all, chosen));
    }
    return rows;
}
