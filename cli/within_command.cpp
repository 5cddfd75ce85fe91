// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli within": "&Doorzoeken" over a result list read from stdin.
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "commands.h"
#include "line_writer.h"
#include "list_reader.h"
#include "rank/ranked_search.h"
#include "scan/search_session.h"
#include "search_options.h"

namespace lexikorn {

namespace {

// Where the lines that fit wait until the whole list proved readable: an
// unnamed file in $TMPDIR (else /tmp), gone when it is closed, or, when none
// can be made there, memory.
class Spool {
  public:
    Spool() {
        const char* tmpdir = std::getenv("TMPDIR");
        folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
        std::string name = folder + "/lexikorn-within-XXXXXX";
        if (const int fd = ::mkostemp(name.data(), O_CLOEXEC); fd >= 0) {
            ::unlink(name.c_str());
            file = ::fdopen(fd, "w+b");
            if (file == nullptr)
                ::close(fd);
        }
        if (file == nullptr) {
            file = ::open_memstream(&memory, &memorySize);
            onMemory = true;
        }
    }
    ~Spool() {
        if (file != nullptr)
            std::fclose(file);
        std::free(memory);
    }
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    std::FILE* File() const { return file; }

    // Writes what the spool holds to stdout; the exit status.
    int CopyToOut(const CommandContext& context) {
        errno = 0;
        if (std::fflush(file) != 0)
            return Failed(context, errno);
        if (onMemory) {
            if (memorySize > 0 &&
                std::fwrite(memory, 1, memorySize, context.streams.out) != memorySize)
                return context.WriteFailed(errno);
        } else {
            if (std::fseek(file, 0, SEEK_SET) != 0)
                return Failed(context, errno);
            char block[65536];
            std::size_t got;
            while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
                if (std::fwrite(block, 1, got, context.streams.out) != got)
                    return context.WriteFailed(errno);
            }
            if (std::ferror(file) != 0)
                return Failed(context, errno);
        }
        if (std::fflush(context.streams.out) != 0 || std::ferror(context.streams.out) != 0)
            return context.WriteFailed(errno);
        return kExitOk;
    }
    int Failed(const CommandContext& context, int error) const {
        return onMemory ? context.Failure(
                              "onvoldoende geheugen voor de gevonden regels; er is "
                              "niets geschreven")
                        : context.SpoolFailed(folder, error);
    }

  private:
    std::string folder;
    std::FILE* file = nullptr;
    char* memory = nullptr;
    std::size_t memorySize = 0;
    bool onMemory = false;
};

// Reads the list on stdin into `session`'s search within it. Every line but
// the last is an old result line; the last one is the status line, known as
// such only at the end of the input. A line is matched whole; one too long
// to hold (no search makes one) is passed over whole, and said so. Returns
// the exit status of a failure.
std::optional<int> SearchTheList(const CommandContext& context, SearchSession& session, bool raw,
                                 int timeLimit) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimit);
    ListReader reader(context.streams.in, raw);
    std::string held;
    bool holding = false;
    bool heldTooLong = false;
    std::size_t tooLong = 0;
    std::string_view text;
    for (std::size_t read = 0; reader.Next(text); ++read) {
        // Each line takes little time: the clock is read once every 256.
        if (timeLimit > 0 && read % 256 == 0 && !session.State().stopRequested &&
            std::chrono::steady_clock::now() >= deadline)
            session.OnTimeLimit();
        // After the maximum the rest is still read: a line that is no text
        // fails the command wherever it stands.
        if (holding && !heldTooLong && !session.State().stopRequested)
            session.SearchWithinLine(held);
        tooLong += holding && heldTooLong ? 1 : 0;
        held.assign(text);
        holding = true;
        heldTooLong = reader.tooLong;
    }
    if (reader.fault)
        return context.Failure(*reader.fault);
    if (tooLong > 0) {
        std::fprintf(context.streams.err,
                     "lexikorn-cli: %zu %s van meer dan %zu bytes overgeslagen\n", tooLong,
                     tooLong == 1 ? "regel" : "regels", ListReader::kMaxLineBytes);
    }
    return std::nullopt;
}

int RunWithin(CommandContext& context, const CommandLine& line) {
    const bool raw = line.Has("raw");
    // Unreadable input must leave stdout empty, but it may come after many
    // lines that fit: they wait in a spool.
    Spool spool;
    if (spool.File() == nullptr)
        return context.Failure(
            "onvoldoende geheugen voor de gevonden regels; er is niets geschreven");
    LineWriter writer(spool.File(), raw);
    StreamWindowServices services(writer);
    // With --rank, --show-counts or --score the lines pass a RankingServices first.
    std::optional<games::Game> game;
    if (auto fault = ReadScoreGame(line, game))
        return context.Usage(fault->message);
    std::string base;
    if (auto fault = CountsOnlyOptions(line, "within"))
        return context.Usage(fault->message);
    if (line.Has("rank") || line.Has("show-counts") || line.Has("clue")) {
        if (auto fault = context.ChooseBase(line, base))
            return context.Usage(fault->message);
    }
    std::optional<ClueOrder> clue = context.LoadClue(line, base);
    const bool byUse = line.Has("rank") || line.Has("show-counts") || clue;
    const CountTable* counts = context.LoadCounts(line, base);
    const bool rank =
        (line.Has("rank") && counts != nullptr) || game.has_value() || clue.has_value();
    SearchSettings settings;
    if (auto fault = ReadSearchSettings(line, settings))
        return context.Usage(fault->message);
    int timeLimit = 0;
    if (auto fault = ReadTimeLimit(line, timeLimit))
        return context.Usage(fault->message);
    // Ranked, every line that fits is examined, and the most common kept.
    const auto most = static_cast<std::size_t>(settings.maxResults);
    std::optional<RankingServices> ranked;
    if (game)
        ranked.emplace(services, *game, most);
    else
        ranked.emplace(services, counts, most, rank, line.Has("show-counts"));
    RankingServices& ranking = *ranked;
    if (clue)
        ranking.SetOrder(clue->Of(line.Has("clue-only"), line.Has("show-relation")));
    if (rank)
        settings.maxResults = INT_MAX;
    const bool throughRanking = byUse || game.has_value();
    WindowServices& listServices =
        throughRanking ? static_cast<WindowServices&>(ranking) : services;
    SearchSession session(listServices, {.keepSavedResults = false});
    if (!session.BeginSearchWithin(settings))
        return context.Refused(RefusalText(line.positionals.front(), session.RefusalReason()));

    if (auto failed = SearchTheList(context, session, raw, timeLimit))
        return *failed;
    session.FinishSearchWithin(listServices.LineCount());
    if (throughRanking)
        ranking.Finish(true);
    context.ShowOtherMessages(services.messages);
    if (session.State().timedOut)
        SayTimeLimitReached(context.streams.err, timeLimit);
    if (!writer.Finish())
        return spool.Failed(context, writer.Error());
    return spool.CopyToOut(context);
}

}  // namespace

Command WithinCommand() {
    return {
        .name = "within",
        .options = SearchSettingOptions(),
        .summary =
            "  lexikorn-cli within [opties] PATROON      zoeken in een resultatenlijst van "
            "stdin (\"&Doorzoeken\")\n",
        .help = "",
        .run = RunWithin,
    };
}

}  // namespace lexikorn
