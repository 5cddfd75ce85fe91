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
#include "scan/thread_placement.h"
#include "services/window_services.h"

namespace lexikorn {

class CountTable;
class ReversibleWords;

inline constexpr std::string_view titlePrefix = "Lexikorn - ";

struct ScanState {
    int stopRequested = 0;
    int userInterrupted = 0;
    int resultCount = 0;
    std::int64_t totalBytes = 0;
    std::int64_t bytesDone = 0;
};

// The dialog's members after its data exchange: what a search reads of the
// controls. Letter texts are upper case, as the boxes make them.
struct SearchOptions {
    std::string patternText;  // as typed (at most 299 characters)
    SearchType type = SearchType::Sequence;
    int maxResults = 100;
    std::string withLetters;     // "Met:"
    std::string withoutLetters;  // "Zonder:"
    std::string slashSet = "AEIOU";
    std::string backslashSet = "BCDFGHJKLMNPQRSTVWXZ";
    // lengthSelected[n] for the word lengths n = 2 to 19; 0 and 1 unused.
    std::array<bool, 20> lengthSelected{};
    // The pattern is matched against each word read backwards; the line
    // shows the word as it stands.
    bool reverse = false;
    // "&Ga zoeken" only: only words whose reversal is also an entry of the set.
    bool reversible = false;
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
    explicit ResultFilter(const SearchOptions& options);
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

enum class SearchOutcome {
    Completed,       // the list ends in its status line
    NoWordFileSet,   // "Specificeer woordbestand" was shown
    PatternRefused,  // "Patroon fout" was shown
};

class SearchSession {
  public:
    explicit SearchSession(WindowServices& services) : services(services) {}

    // "&Ga zoeken", from after the data exchange.
    SearchOutcome OnSearch(const SearchOptions& options);
    // "&Ga zoeken" ranked by use: the scan takes every fitting word and the
    // list holds the `maxResults` most common (ranked_search.h).
    SearchOutcome OnSearchRanked(const SearchOptions& options, const CountTable& counts);
    // "&Ga zoeken" with "Anagram" and two words or more: the ways to write
    // the pattern's letters (blanks ignored, an enumeration such as "11,4" at
    // the end) as up to `maxWords` words of the set; "Met:" is a word that
    // every line holds. Lines go through AddResult; the maximum and
    // "&Onderbreek" stop the walk, which pumps the window as it goes.
    SearchOutcome OnSearchAnagramWords(const SearchOptions& options, int maxWords);
    // "&Doorzoeken", from after the data exchange.
    SearchOutcome OnSearchWithin(const SearchOptions& options);
    // "&Doorzoeken" in steps, for a list that is read as it comes rather than
    // held (the command line). BeginSearchWithin validates as OnSearchWithin
    // does (false: refused, "Patroon fout" shown); SearchWithinLine examines
    // one old result line, status line excluded, and appends it to the list
    // when it fits (the caller stops at scanState.stopRequested);
    // FinishSearchWithin appends the status line for `appended` new lines.
    bool BeginSearchWithin(const SearchOptions& options);
    void SearchWithinLine(const SearchOptions& options, std::string_view line);
    void FinishSearchWithin(int appended);
    // "&Onderbreek".
    void OnInterrupt();
    // "Hoofd"/"Klein", "Met lengte" and "IJ één letter": each flips its switch.
    void OnToggleCase();
    void OnToggleWithLength();
    void OnToggleIJ();
    // "Anagram-1" clicked: 1, 2, 3, 1, ...; returns the new count.
    int OnAnagramMinus();

    // Passes the "Met:"/"Zonder:" filter of `options`.
    static bool AcceptResult(const SearchOptions& options, std::string_view text);

    // True while OnSearch or OnSearchWithin runs (seen from inside the pump).
    bool IsSearching() const { return searching; }

    // Program-wide state, readable and settable by the window and the
    // command line. The switches, kept from search to search:
    std::string currentBase;  // empty: no word-file set chosen
    bool upperCaseOutput = true;
    bool withLength = false;
    bool ijAsOneLetter = true;
    // IJ in one square: the letter types search the set's sibling with IJ as
    // one letter (text/ij_square.h), and "IJ één letter" leaves nothing out.
    bool ijSquare = false;
    int anagramMinusCount = 0;
    int sortState = 0;  // position in the sort cycle; searches restart it
    std::int64_t numericTarget = 0;
    // The command line streams huge results and has no "Vorige": it turns this off.
    bool keepSavedResults = true;

    // What the last search left: its lines for "Vorige", its counts and stop.
    std::vector<std::string> savedResults;
    ScanState scanState;
    // Of the last OnSearch's first pass: the selected word files that opened,
    // and those that did not, in the order tried. The window passes over a
    // missing length without a word; the command line tells why.
    int openedWordFiles = 0;
    std::vector<UnopenedWordFile> unopenedWordFiles;

    // How a scan runs; the command line and the tests set it.
    // Threads that examine the words of a search side by side, each its own
    // stretch of the word files, the calling thread among them; the list
    // comes out in the same order as from one. At 1 the words are examined on
    // the calling thread and the window is pumped with every 10001st line;
    // above 1 (a list that only grows, such as the command line's), the
    // calling thread lists the lines and pumps once per stretch listed.
    int scanThreads = 1;
    // Bytes of a word file that a thread takes at a time, and the most bytes
    // of list lines it holds before it waits for the list to take them.
    std::int64_t scanStretchBytes = std::int64_t{1024} * 1024;
    // Below 2 * scanThreads stretches, a Volgorde search whose first bytes
    // say that it takes longer than this still gets threads, with stretches
    // of down to a sixteenth of scanStretchBytes, four a thread.
    std::chrono::nanoseconds scanThreadsPayAfter = std::chrono::milliseconds{20};
    // Where the threads above one run; null: where the system puts them.
    ThreadPlacement* threadPlacement = nullptr;
    std::int64_t scanPartBytes = std::int64_t{256} * 1024;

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
    std::optional<ParseResult> GatherRequest(const SearchOptions& options, bool newSearch,
                                             SearchRequest& request);
    // A selected word file that opened in the first pass, with its size then.
    struct PlannedFile {
        std::string name;
        std::int64_t size = 0;
    };

    // The first pass: the selected files of the search's lengths that open,
    // with their sizes, counted into scanState.totalBytes and openedWordFiles;
    // the others into unopenedWordFiles.
    std::vector<PlannedFile> PlanWordFiles(const std::string& base, const SearchRequest& request,
                                           const SearchOptions& options);
    // The start of the status line of a search over the set ("Totaal: 12",
    // "Onderbroken: 7e", "Maximum: 100") for the lines listed; a search that
    // ran to its end also fills the bar.
    std::string EndOfScan();
    void ScanWordFile(const SearchRequest& request, const SearchOptions& options,
                      const std::string& fileName, int length);
    // Above one thread: StretchWork examines stretches of the files on every
    // thread, StretchList lists their lines on this one (search_session.cpp).
    class StretchWork;
    class StretchList;
    void ScanInStretches(const SearchRequest& request, const SearchOptions& options,
                         const std::vector<PlannedFile>& files, int threadCount,
                         std::int64_t stretchBytes);
    // Whether the prefilter over the first kCostSampleBytes of the largest
    // file says that the whole scan (up to the maximum) takes more than
    // scanThreadsPayAfter.
    bool ScanCostsMore(const SearchRequest& request, const SearchOptions& options,
                       const std::vector<PlannedFile>& files);
    static constexpr std::int64_t kCostSampleBytes = 16 * 1024;
    // Appends the lines of `text` (line i ends in the newline before
    // ends[i]) up to the maximum.
    void TakeStretchLines(std::string_view text, std::span<const std::size_t> ends, int maxResults);
    void AddResult(std::string_view text, int number, bool save);
    // Decides whether the search about to run counts IJ as one square, and
    // returns the options it runs with: `options` itself, or a copy whose
    // letter boxes write IJ as the square.
    const SearchOptions& PrepareIjSquares(const SearchOptions& options, SearchOptions& squared);
    // A result line as it goes to the list: with its squares written as IJ.
    std::string_view Listed(std::string_view text);
    bool LeavesOutIJ() const { return ijAsOneLetter && !ijSquare; }
    void SetProgress(std::int64_t done, std::int64_t total);

    WindowServices& services;
    bool searching = false;
    MatchState matchState;                     // of the word being matched on this thread
    SearchRequest withinRequest;               // of the running search within results
    std::optional<ResultFilter> withinFilter;  // made once per search within results
    std::string lineBuffer;                    // reused for every result line
    bool squares = false;                      // the running search counts IJ as one
    SearchOptions squaredOptions;              // its options when it does
    std::string squareLine;                    // a listed line with its squares written out
    std::string turnedLine;                    // a line read backwards, within results
    // The entries of the running search's files, while it asks for words
    // whose reversal is an entry too.
    std::shared_ptr<const ReversibleWords> reversibleWords;
};

}  // namespace lexikorn
