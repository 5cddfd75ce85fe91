// SPDX-License-Identifier: GPL-3.0-or-later
// The searches: "&Ga zoeken" over a word-file set and "&Doorzoeken" within the
// result list, with the output switches and the interrupt.
//
// A SearchSession holds the engine's program-wide state and talks to the
// window only through WindowServices. It runs on one thread; the window's
// commands reach a running scan only from inside WindowServices::PumpMessages.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "match/match.h"
#include "pattern/search_request.h"
#include "scan/search_settings.h"
#include "scan/thread_placement.h"
#include "services/window_services.h"

namespace lexikorn {

class CountTable;
class ReversibleWords;

inline constexpr std::string_view titlePrefix = "Lexikorn - ";

struct ScanState {
    int stopRequested = 0;
    int userInterrupted = 0;
    int timedOut = 0;  // stopped by OnTimeLimit
    int resultCount = 0;
    std::int64_t totalBytes = 0;
    std::int64_t bytesDone = 0;
};

// A selected word file that the first pass of a search could not open.
struct UnopenedWordFile {
    std::string fileName;
    int error = 0;  // errno, or kNotRegularFile (word_file.h)
};

// The "Met:"/"Zonder:" filter, made once per search: one table look-up per
// byte of a result, however many letters the boxes hold.
class ResultFilter {
  public:
    explicit ResultFilter(const SearchSettings& settings);
    // True when `text` holds every "Met:" byte and no "Zonder:" byte.
    bool operator()(std::string_view text) const {
        if (empty)
            return true;
        std::uint64_t seen[4] = {};
        std::size_t found = 0;
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            const std::uint8_t role = roles[c];
            if (role == 0)
                continue;
            if ((role & kWithout) != 0)
                return false;
            const std::uint64_t bit = std::uint64_t{1} << (c % 64);
            if ((seen[c / 64] & bit) == 0) {
                seen[c / 64] |= bit;
                ++found;
            }
        }
        return found == withCount;
    }

  private:
    static constexpr std::uint8_t kWith = 1;
    static constexpr std::uint8_t kWithout = 2;
    std::array<std::uint8_t, 256> roles{};
    std::size_t withCount = 0;  // different "Met:" bytes
    bool empty = true;
};

// Whether any word file of the set `base` can be read.
bool AnyWordFile(const std::string& base);

enum class SearchOutcome {
    Completed,       // the list ends in its status line
    NoWordFileSet,   // "Specificeer woordbestand" was shown
    PatternRefused,  // "Patroon fout" was shown
};

class SearchSession {
  public:
    explicit SearchSession(WindowServices& services, const ScanConfig& config = {})
        : services(services), config(config) {}

    // Every search takes `settings` whole: they are the session's settings
    // from then on (Settings()), with what the search changes in them.
    // "&Ga zoeken", from after the data exchange.
    SearchOutcome OnSearch(const SearchSettings& settings);
    // "&Ga zoeken" ranked by use: the scan takes every fitting word and the
    // list holds the `maxResults` most common (ranked_search.h). `counts`
    // may be null, and `shape` may ask for the lines in the order found: for
    // each line's count alone (RankedSearchShape).
    SearchOutcome OnSearchRanked(const SearchSettings& settings, const CountTable* counts,
                                 RankedSearchShape shape = {});
    // "&Ga zoeken" with "Anagram" and two words or more: the ways to write
    // the pattern's letters (blanks ignored, an enumeration such as "11,4" at
    // the end) as up to `maxWords` words of the set; "Met:" is a word that
    // every line holds. Lines go through AddResult; the maximum and
    // "&Onderbreek" stop the walk, which pumps the window as it goes.
    SearchOutcome OnSearchAnagramWords(const SearchSettings& settings, int maxWords);
    // "&Doorzoeken", from after the data exchange.
    SearchOutcome OnSearchWithin(const SearchSettings& settings);
    // "&Doorzoeken" in steps, for a list that is read as it comes rather than
    // held (the command line). BeginSearchWithin validates as OnSearchWithin
    // does (false: refused, "Patroon fout" shown); SearchWithinLine examines
    // one old result line, status line excluded, and appends it to the list
    // when it fits (the caller stops at State().stopRequested);
    // FinishSearchWithin appends the status line for `appended` new lines.
    bool BeginSearchWithin(const SearchSettings& settings);
    void SearchWithinLine(std::string_view line);
    void FinishSearchWithin(int appended);
    // "&Onderbreek".
    void OnInterrupt();
    // The caller's time limit has passed: the search stops as for
    // "&Onderbreek", its status line "Tijdslimiet: N".
    void OnTimeLimit();
    // "Hoofd"/"Klein", "Met lengte" and "IJ één letter": each flips its switch.
    void OnToggleCase();
    void OnToggleWithLength();
    void OnToggleIJ();
    // "Anagram-1" clicked: 1, 2, 3, 1, ...; returns the new count.
    int OnAnagramMinus();

    // Passes the "Met:"/"Zonder:" filter of `settings`.
    static bool AcceptResult(const SearchSettings& settings, std::string_view text);

    // True while OnSearch or OnSearchWithin runs (seen from inside the pump).
    bool IsSearching() const { return searching; }

    // The settings of the last search, with the switches as they stand now;
    // a window starts its next search's settings from them.
    const SearchSettings& Settings() const { return settings; }
    // Between searches, for the window's source and switch controls.
    void SetSettings(SearchSettings changed) { settings = std::move(changed); }
    void SetBase(std::string base) { settings.base = std::move(base); }
    void SetIjSquare(bool on) { settings.ijSquare = on; }
    const ScanConfig& Config() const { return config; }

    // What the last search left: its lines for "Vorige", its counts and stop.
    const std::vector<std::string>& SavedResults() const { return savedResults; }
    const ScanState& State() const { return scanState; }
    // Position in the sort cycle; searches restart it.
    int SortState() const { return sortState; }
    void SetSortState(int state) { sortState = state; }
    // Of the last OnSearch's first pass: the selected word files that opened,
    // and those that did not, in the order tried. The window passes over a
    // missing length without a word; the command line tells why.
    int OpenedWordFiles() const { return openedWordFiles; }
    const std::vector<UnopenedWordFile>& UnopenedWordFiles() const { return unopenedWordFiles; }
    // After a search refused with "Patroon fout": what is wrong with the
    // pattern, in Dutch, for the box and the command line.
    const std::string& RefusalReason() const { return refusalReason; }
    // After a Volgorde search that listed nothing: a note (Dutch) when its
    // pattern holds a character, no letter and no sign, that no word of the
    // files searched holds, as a ( or | typed as if it grouped; else empty.
    const std::string& PatternNote() const { return patternNote; }

  private:
    // Marks the session busy for the length of a command, on every way out.
    class SearchingScope {
      public:
        explicit SearchingScope(bool& flag) : flag(flag), previous(flag) { flag = true; }
        ~SearchingScope() { flag = previous; }
        SearchingScope(const SearchingScope&) = delete;
        SearchingScope& operator=(const SearchingScope&) = delete;

      private:
        bool& flag;
        bool previous;
    };

    // Fills `request` from `options` (a new search also expands an enumeration)
    // and validates its pattern. A refused pattern gets the "Patroon fout" box and
    // std::nullopt; an accepted one enters the pattern history.
    std::optional<ParseResult> GatherRequest(const SearchSettings& options, bool newSearch,
                                             SearchRequest& request);
    // A selected word file that opened in the first pass, with its size then.
    struct PlannedFile {
        std::string name;
        std::int64_t size = 0;
    };

    // The first pass: the selected files of the search's lengths that open,
    // with their sizes, counted into scanState.totalBytes and openedWordFiles;
    // the others into unopenedWordFiles.
    std::string UnheldCharacterNote(std::string_view pattern, const std::string& base,
                                    const SearchRequest& request, const SearchSettings& options);
    // Says when a sibling file of a length searched is missing beside its plain file.
    void WarnMissingSquareFiles(const SearchRequest& request, const SearchSettings& options);
    std::vector<PlannedFile> PlanWordFiles(const std::string& base, const SearchRequest& request,
                                           const SearchSettings& options);
    // The start of the status line of a search over the set ("Totaal: 12",
    // "Onderbroken: 7e", "Maximum: 100") for the lines listed; a search that
    // ran to its end also fills the bar.
    std::string EndOfScan();
    // The scan of the planned files, on one thread or in stretches on several.
    void ScanFiles(const SearchRequest& request, const SearchSettings& options,
                   const std::vector<PlannedFile>& planned, const std::string& base);
    void ScanWordFile(const SearchRequest& request, const SearchSettings& options,
                      const std::string& fileName, int length);
    // Above one thread: StretchWork examines stretches of the files on every
    // thread, StretchList lists their lines on this one (scan_in_stretches.cpp).
    class StretchWork;
    class StretchList;
    void ScanInStretches(const SearchRequest& request, const SearchSettings& options,
                         const std::vector<PlannedFile>& files, int threadCount,
                         std::int64_t stretchBytes);
    // Whether the prefilter over the first kCostSampleBytes of the largest
    // file says that the whole scan (up to the maximum) takes more than
    // scanThreadsPayAfter.
    bool ScanCostsMore(const SearchRequest& request, const SearchSettings& options,
                       const std::vector<PlannedFile>& files);
    static constexpr std::int64_t kCostSampleBytes = 16 * 1024;
    // Appends the lines of `text` (line i ends in the newline before
    // ends[i]) up to the maximum.
    void TakeStretchLines(std::string_view text, std::span<const std::size_t> ends, int maxResults);
    void AddResult(std::string_view text, int number, bool save);
    // Decides whether the search about to run counts IJ as one square, and
    // returns the options it runs with: `options` itself, or a copy whose
    // letter boxes write IJ as the square.
    const SearchSettings& PrepareIjSquares(const SearchSettings& options, SearchSettings& squared);
    // A result line as it goes to the list: with its squares written as IJ.
    std::string_view Listed(std::string_view text);
    bool LeavesOutIJ() const { return settings.ijAsOneLetter && !settings.ijSquare; }
    void SetProgress(std::int64_t done, std::int64_t total);

    WindowServices& services;
    const ScanConfig config;
    SearchSettings settings;
    int sortState = 0;
    std::vector<std::string> savedResults;
    ScanState scanState;
    int openedWordFiles = 0;
    std::vector<UnopenedWordFile> unopenedWordFiles;
    std::string refusalReason;
    std::string patternNote;
    bool searching = false;
    MatchState matchState;                     // of the word being matched on this thread
    SearchRequest withinRequest;               // of the running search within results
    std::optional<ResultFilter> withinFilter;  // made once per search within results
    std::string lineBuffer;                    // reused for every result line
    bool squares = false;                      // the running search counts IJ as one
    SearchSettings squaredSettings;            // its settings when it does
    std::string squareLine;                    // a listed line with its squares written out
    std::string turnedLine;                    // a line read backwards, within results
    // The entries of the running search's files, while it asks for words
    // whose reversal is an entry too.
    std::shared_ptr<const ReversibleWords> reversibleWords;
};

// Changes some of the session's settings between searches, keeping the rest.
template <typename Change>
void ChangeSettings(SearchSession& session, Change change) {
    SearchSettings settings = session.Settings();
    change(settings);
    session.SetSettings(std::move(settings));
}

}  // namespace lexikorn
