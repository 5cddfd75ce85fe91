// SPDX-License-Identifier: GPL-3.0-or-later
// What every command of lexikorn-cli works with: its streams, the settings
// file's folder, the word-file set it reads, the counts it ranks by, and the
// way it ends (a message on stderr and an exit status).
#pragma once

#include <array>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <signal.h>

#include "cli.h"
#include "clue/clue_order.h"
#include "command_line.h"
#include "games/letter_values.h"
#include "rank/count_table.h"
#include "ranking_policy.h"

namespace lexikorn {

class SearchSession;

// The counts are read from the count file's mapping. Cut short while this
// program reads it (written over in place instead of renamed into place, as
// "counts" does), the part that is gone raises SIGBUS: say so and stop, as
// for any other input that fails, instead of dying without a word.
class CountFileWatch {
  public:
    CountFileWatch();
    ~CountFileWatch();
    CountFileWatch(const CountFileWatch&) = delete;
    CountFileWatch& operator=(const CountFileWatch&) = delete;

  private:
    struct sigaction previous {};
    bool watching = false;
};

class CommandContext {
  public:
    CommandContext(const std::string& programDir, const CliStreams& streams)
        : streams(streams), programDir(programDir) {}

    // A usage fault: the message, a hint at --help, exit status 2.
    int Usage(const std::string& message) const;
    // Unreadable input or output that failed: exit status 2.
    int Failure(const std::string& message) const;
    // A search refused as the window refuses it: exit status 1.
    int Refused(const std::string& message) const;
    int WriteFailed(int error) const;
    // Writes `text` to stdout; the exit status.
    int WriteText(const std::string& text) const;
    int SpoolFailed(const std::string& folder, int error) const;

    // The word-file set of --base, else of --source in the settings file.
    std::optional<Fault> ChooseBase(const CommandLine& line, std::string& base) const;
    // The count table for --rank and --show-counts: none when neither is
    // given; without a usable count file a warning on stderr and none.
    // The table lives as long as the context.
    const CountTable* LoadCounts(const CommandLine& line, const std::string& base);
    // The order of --clue for the set `base`: none without --clue; without
    // a usable clue file a warning on stderr and none.
    std::optional<ClueOrder> LoadClue(const CommandLine& line, const std::string& base) const;

    // The window passes over a missing length without a word, and so does
    // the list; but a mistyped base or a file that cannot be read would
    // otherwise look like a search that found nothing.
    void WarnUnopenedWordFiles(const SearchSession& session) const;
    // For the commands that read the set themselves (anagrams, hidden): names
    // each selected word file of `base` that is there but cannot be read (no
    // permission, a folder, a FIFO, a device), whose words are left out.
    void WarnUnreadableWordFiles(const std::string& base,
                                 const std::array<bool, 20>& lengthSelected) const;
    // The window's message boxes, on stderr.
    void ShowOtherMessages(const std::vector<std::string>& messages) const;

    const CliStreams& streams;

  private:
    const std::string& programDir;
    // Set while a count file is mapped; outlives every table of the command.
    std::optional<CountFileWatch> countFileWatch;
    // The counts, looked up and warned about as the window does.
    std::optional<RankingPolicy> ranking;
};

// Threads for a search: LEXIKORN_THREADS when it holds a number from 1 up
// (at most 64), else one per processor, at most 8 (the list is written by
// one of them). Any other value is said on `err` and passed over.
// "Patroon fout: " and the pattern as given, then on a line of its own what is
// wrong with it (`reason`, Windows-1252), as the window's box says it.
std::string RefusalText(const std::string& pattern, const std::string& reason);

int ScanThreads(std::FILE* err);

// within and sort read no word-file set, except for the counts of --rank and
// --show-counts.
std::optional<Fault> CountsOnlyOptions(const CommandLine& line, std::string_view command);

// Text from the user in Windows-1252, upper-cased as the window's boxes do.
std::optional<std::string> Letters(const std::string& text, bool raw, bool upper = true);

// --score GAME: the game whose letter values score each line (none without
// the option); an unknown game, or --score beside --rank or --show-counts
// (the score is the order and the number shown), is a fault.
std::optional<Fault> ReadScoreGame(const CommandLine& line, std::optional<games::Game>& game);

}  // namespace lexikorn
