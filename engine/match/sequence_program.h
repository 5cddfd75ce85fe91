// SPDX-License-Identifier: GPL-3.0-or-later
// A Sequence pattern compiled once for all the words of a search (the
// prefilters built on it: prefilter/sequence_prefilter.h): Matches says whether a word fits,
// exactly as the language says, and which letters a fitting way captures.
//
// The pattern becomes a row of positions, each taking one byte from a set,
// with a '*' as a loop in front of a position. Two engines answer
// (sequence_program.cpp picks one per word; sequence_compile.cpp builds what
// each needs), each bounded as its file says; neither backtracks over the
// stars, so none can take exponential time:
//
// - The shift-and run (sequence_shift_and.cpp): all the ways through the
//   pattern at once, one bit per position, so a word costs at most
//   (positions / 64 + 1) steps per byte whatever the stars. With letter
//   variables the word fits when some choice of captured letters lets it
//   through the automaton in which each capture takes only its letter and
//   each test only the letters it accepts; only the captures a later test
//   compares with are chosen, a capture at a fixed distance from the word's
//   start or end takes the letter standing there, and a choice is cut short
//   as soon as the automaton with the letters chosen so far refuses the word.
// - The way along the pattern (sequence_places.cpp), for a word of under 64
//   bytes: one bit per place in the word. A capture chooses its letter among
//   those standing at the places reached, so the places before it are shared
//   by all its choices and a choice costs the rest of the pattern, not a pass
//   over the word.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/match.h"
#include "pattern/sequence_pattern.h"

namespace lexikorn {

class SequenceProgram {
  public:
    // The pattern's elements, its negation aside (the prefilter in front
    // answers for that). The letter sets are copied.
    SequenceProgram(const SequencePattern& pattern, const MatchContext& context);

    // True when the word (up to its first end byte: a byte whose signed
    // value is below 0x20) fits the pattern. On a fit, when `letters` is not
    // null, its three letters are set to those of one fitting way (0 for a
    // variable the pattern does not capture). Not for use by two threads at
    // once: it keeps scratch space.
    bool Matches(std::string_view word, MatchState* letters = nullptr);

    // Matches without the letters, for a scan that asks twice for each word
    // it stops at: the last word whose answer was `again` is answered from
    // memory when it comes back (the same bytes at the same address).
    bool MatchesAgain(std::string_view word, bool again);
    // Letters are chosen per word: a second question costs more than
    // remembering the answer (MatchesAgain).
    bool Chooses() const { return anyLive && !allFixed; }

    // No '&', '$' or '^' capture or test: every word costs one pass.
    bool Plain() const { return varItems.empty(); }
    // Plain, of at most 63 positions: the state set is one machine word,
    // and MatchesShort may answer for Matches.
    bool Short() const { return varItems.empty() && words == 1; }
    // Matches of a Short program, inline for the scan's loop; `end` is where
    // the word ends, its first end byte or its size.
    bool MatchesShort(std::string_view word, std::size_t end) const {
        const std::uint64_t* rows = plainTable.data();
        const std::uint64_t stars = starBits[0];
        std::uint64_t state = 1;
        for (std::size_t i = 0; i < end; ++i) {
            state = ((state & rows[static_cast<unsigned char>(word[i])]) << 1) | (state & stars);
            if ((state & finalStar) != 0)
                return true;  // the rest of the word fits whatever it holds
            if (state == 0)
                return false;
        }
        return (state & (std::uint64_t{1} << positions)) != 0;
    }

  private:
    static constexpr int kUnknown = -1;
    static constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);
    static constexpr std::size_t kFewSlots = 8;

    struct VarItem {
        std::size_t position;  // in the row of positions
        int var;               // 0 '&', 1 '$', 2 '^'
        bool capture;
        int slot;                 // the capture's slot, or the test's own slot (-1: none)
        std::vector<int> others;  // for a test: the other variables' slots it must differ from
    };

    // The compiler's steps, in their order (sequence_compile.cpp).
    struct PatternPosition;
    void ReadPositions(const SequencePattern& pattern, const MatchContext& context,
                       std::vector<PatternPosition>& taken, std::vector<bool>& starInFront);
    void AddVariable(const SequenceElement& element, std::size_t position, int (&currentSlot)[3]);
    void BuildRows(const std::vector<PatternPosition>& taken, const std::vector<bool>& starInFront);
    // Which captures the tests compare with, and which letters stand at
    // fixed places.
    void PlanSlots();
    void PlanApartLetters();
    void PlanFixedItems();
    void BuildLooseTable();
    // The steps of Follow.
    void PlanSteps(const std::vector<PatternPosition>& taken);
    // The fixed positions' sets (and their positions); the variables' steps
    // (and the first live capture).
    std::vector<std::size_t> PlanFixedSteps(const std::vector<PatternPosition>& taken,
                                            const std::vector<int>& itemAt);
    std::size_t PlanVariableSteps(const std::vector<int>& itemAt);
    // A position at a fixed distance from the word's start or end.
    bool AtFixedPlace(std::size_t position) const;

    // The shift-and engines (sequence_shift_and.cpp).
    bool MatchesPlain(std::string_view word, MatchState* letters) const;
    // Every variable at a fixed place: its bytes tested there, then the
    // loose run.
    bool MatchesAtFixedPlaces(std::string_view word) const;
    // Every letter a test compares with stands at a fixed place: one run with the
    // rows of those letters corrected.
    bool MatchesWithPlacedLetters(std::string_view word);
    // The letters to choose, one choice at a time (Choose).
    bool MatchesByChoice(std::string_view word, MatchState* letters);
    // The word holds letters often enough for each capture still to choose
    // (per word: `present`, `counts`).
    bool LettersSuffice() const;
    bool Run(const std::uint64_t* table, std::string_view word) const;
    bool RunOne(const std::uint64_t* table, std::string_view word) const;
    template <class Row>
    bool RunOneWith(std::string_view word, const Row& row) const;
    void FillTable(const std::vector<int>& values);
    bool Accepts(const VarItem& item, unsigned char c, const std::vector<int>& values) const;
    bool Choose(std::size_t level, std::string_view word, bool check);
    // Choose for the first of a run of captures side by side: the run's
    // letters at each place of the word.
    bool ChooseRunAtEachPlace(std::size_t level, std::string_view word);
    // Letters side by side in the pattern (no '*' between) must stand side
    // by side in the word: pairs exactly, triples by a hash of them.
    void PlanAdjacentLetters();
    // Sets (or, after the choice, clears) the word's pairs and triples.
    void MarkAdjacentLetters(std::string_view word, bool set);
    bool AdjacentLettersOccur() const;
    static std::size_t PairKey(unsigned char a, unsigned char b) { return std::size_t{a} << 8 | b; }
    static std::size_t TripleKey(unsigned char a, unsigned char b, unsigned char c) {
        const std::uint32_t key = std::uint32_t{a} << 16 | std::uint32_t{b} << 8 | c;
        return (key * 0x9E3779B1u) >> (32 - kTripleLog);
    }
    // The way along the pattern: `reached` holds bit p when the positions
    // before `from` can take the word's first p bytes. Needs the per-word
    // masks of MatchesShortWord. `choose`: each live capture chooses its
    // letter (ChooseAt); else a letter still to choose is any byte.
    template <bool choose>
    bool Follow(std::size_t from, std::uint64_t reached);
    // Follow's choice of the letter of the capture at position `at`.
    bool ChooseAt(std::size_t at, std::uint64_t reached);
    // Matches by Follow for a word of under 64 bytes (1 or 0); -1 for a
    // longer one (sequence_places.cpp).
    int MatchesShortWord(std::string_view text, MatchState* letters);
    // Its steps: the places of the word's bytes and of their repeats; the
    // letters that must differ; the sources of the fixed positions and the
    // letters at fixed places (true when there are some); the letters of the
    // fitting way.
    void MarkShortWord(std::string_view text);
    bool ApartLettersOccur() const;
    bool PrepareSources(std::string_view text);
    void ReportShortWordLetters(std::string_view text, MatchState& letters);
    void ReportLetters(std::string_view word, MatchState& letters);

    std::size_t positions = 0;  // K: the automaton's states are 0..K
    std::size_t words = 1;      // 64-bit words per state set
    // Row c: bit i when position i takes byte c (variables left out in
    // `plainTable`, taken as any byte in `looseTable`).
    std::vector<std::uint64_t> plainTable;
    std::vector<std::uint64_t> looseTable;
    std::vector<std::uint64_t> starBits;  // bit i: a '*' stands in front of position i
    std::uint64_t finalStar = 0;          // W == 1: the bit of a '*' that ends the pattern
    bool endsInStar = false;
    std::size_t firstStar = 0;  // positions before the first '*' (all when none)
    std::size_t lastStar = 0;   // positions before the last '*'
    bool anyStar = false;

    std::vector<VarItem> varItems;
    // The same, when every one stands at a fixed place.
    struct FixedItem {
        bool capture = false;
        bool fromStart = true;
        std::size_t offset = 0;  // from the word's start, or back from its end
        int slot = -1;
        int others[2] = {-1, -1};
    };
    std::vector<FixedItem> fixedItems;
    bool allFixed = false;
    std::vector<int> slotVar;                   // slot -> variable
    std::vector<std::size_t> slotAt;            // slot -> position of its capture
    std::vector<bool> slotLive;                 // a test compares with it
    std::vector<std::size_t> slotPlace;         // a position at a fixed place that shows its letter
    std::vector<int> slotTests;                 // tests whose own slot it is
    std::vector<std::vector<int>> slotDiffers;  // slots whose letter a test sets apart from its own
    std::vector<int> order;                     // live slots chosen from the word's letters
    // One machine word of state: per slot, the positions that take its
    // letter, and the tests that refuse it.
    std::vector<std::uint64_t> slotOwnBits;
    std::vector<std::uint64_t> slotApartBits;
    // Above 0 when the letters of `order` must all differ (a test of one
    // refuses another's): the word then needs that many different letters,
    // each occurring at least this often.
    std::uint32_t apartNeed = 0;
    bool anyLive = false;
    bool needsEnd = false;  // a letter is known from its distance to the word's end

    // Per word.
    std::vector<std::uint64_t> table;  // rows of the bytes in `present`
    std::vector<int> values;           // per slot: its letter, or kUnknown
    std::vector<unsigned char> present;
    std::uint32_t counts[256] = {};
    static constexpr int kTripleLog = 16;
    static constexpr std::size_t kTripleBits = std::size_t{1} << kTripleLog;
    std::vector<std::pair<int, int>> pairSlots;   // slots of positions side by side
    std::vector<std::array<int, 3>> tripleSlots;  // the same, three in a row
    std::vector<int> chainFrom;                   // per level of `order`: see Choose
    std::vector<std::uint64_t> pairSeen;          // per word: bit a * 256 + b
    std::vector<std::uint64_t> tripleSeen;        // per word: bit TripleKey

    // The way along the pattern (Follow), one step per position.
    static constexpr int kFollowSlots = 8;
    static constexpr int kMaxLater = 64;  // more than a word of under 64 bytes holds
    struct Step {
        bool star = false;         // a '*' in front
        bool capture = false;      // of a letter a test compares with
        std::uint8_t slot = 0;     // of a capture or test
        std::uint8_t later = 0;    // capture: how often its tests need the letter after it
        std::uint8_t differs = 0;  // capture: bit o when its letter must differ from slot o's
        std::uint16_t rest = 0;    // positions from this one to the end
        std::uint16_t source = 0;  // the entry of `sources` with the places it takes
    };
    // The bytes a fixed position takes, fixedBytes[begin, end), or those it
    // refuses when `others`.
    struct FixedSet {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool others = false;
    };
    std::vector<Step> steps;
    std::vector<FixedSet> fixedSets;
    std::vector<unsigned char> fixedBytes;
    bool followable = false;  // few enough slots for Follow
    bool looseFirst = false;  // a fixed position follows a live capture
    // A fixed position takes at most kFewBytes bytes: the loose run first.
    static constexpr int kFewBytes = 32;
    bool fewBytesFixed = false;
    int maxLater = 0;                      // the most of laterPlaces a word needs
    std::vector<std::size_t> placedSlots;  // slots with a fixed place (slotPlace)

    // Per word of under 64 bytes (n of them): bit p of placesOf[c] when
    // byte p is c (all 0 between words); of sources[f] when fixed set f takes
    // byte p; of laterPlaces[k] when byte p occurs k more times after
    // p (laterPlaces[0]: every place). placesBefore holds bits 0..n-1,
    // reachable 0..n.
    std::uint64_t placesOf[256] = {};
    std::uint64_t laterPlaces[kMaxLater + 1] = {};
    // Per step source: the fixed sets' places, then every place, then each
    // slot's (its letter's places, every place while unknown).
    std::vector<std::uint64_t> sources;
    int placedLetter[kFollowSlots] = {};  // slot -> the byte at its fixed place, or kUnknown
    int letterOf[kFollowSlots] = {};      // slot -> its byte chosen so far, or kUnknown
    std::uint64_t knownPlaces[kFollowSlots] = {};  // slot -> its letter's places, 0 while unknown
    std::uint64_t placesBefore = 0;
    std::uint64_t reachable = 0;
    std::size_t wordLength = 0;
    std::string_view shortWord;
    bool anyChosen = false;

    std::string againWord;
    const char* againData = nullptr;
};

}  // namespace lexikorn
