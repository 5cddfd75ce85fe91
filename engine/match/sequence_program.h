// SPDX-License-Identifier: GPL-3.0-or-later
// A Sequence pattern compiled once for all the words of a search, and the
// scan's quick tests built on it: Matches says whether a word fits, exactly
// as the language says, and which letters a fitting way captures.
//
// The pattern becomes a row of positions, each taking one byte from a set,
// with a '*' as a loop in front of a position. Four engines answer
// (sequence_program.cpp picks one per word; sequence_compile.cpp builds what
// each needs):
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
// - The runs placed on a line of 64 to 511 bytes (sequence_long_word.cpp):
//   the runs between the stars, one after another, on bit sets of the line's
//   places; a run without a capture of its own is a literal once its letters
//   are known, and a capturing run is tried once per choice of its letters.
// - The letters of such a line bound from one run (sequence_binding_run.cpp):
//   each choice of the letters that run reads once, the letters it leaves
//   from the pairs the line holds next to known ones, then every run a
//   literal. Which of the two answers a line is timed (PlaceByQuickerWay).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/match.h"
#include "quick/simd.h"
#include "quick/variables_quick_test.h"
#include "quick/word_bytes.h"

namespace lexikorn {

class SequenceProgram {
  public:
    // `pattern` is normalised and without a leading '-'; it ends at its first
    // NUL. The letter sets are copied.
    SequenceProgram(std::string_view pattern, const MatchContext& context);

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

    // Two exact ways may answer for a line of 64 bytes and more: the runs
    // placed one after another, or the letters bound from one run. Which is
    // quicker turns on the pattern and on the lines, so by default both are
    // timed on a few lines now and then and the quicker goes on; a test may
    // pin one.
    // kBinding takes the plans of letters bound from a run in turns, each
    // with its pairs looked up in the line only, then in tables only.
    enum class LongLineWay : std::uint8_t { kTimed, kRunByRun, kBinding };
    void PinLongLineWay(LongLineWay way) { pinnedWay = way; }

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
    void ReadPositions(std::string_view pattern, const MatchContext& context,
                       std::vector<PatternPosition>& taken, std::vector<bool>& starInFront);
    void BuildRows(const std::vector<PatternPosition>& taken, const std::vector<bool>& starInFront);
    // Which captures the tests compare with, and which letters stand at
    // fixed places.
    void PlanSlots();
    void PlanApartLetters();
    void PlanFixedItems();
    void BuildLooseTable();
    // The steps of Follow; the variable item at each position (-1: none).
    std::vector<int> PlanSteps(const std::vector<PatternPosition>& taken);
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

    // Lines of 64 bytes and more (MatchesLongWord): the runs of positions
    // between the stars are placed one after another. A run without a capture
    // of its own is a literal once the letters it tests are known, and its
    // first candidate place is the best (the later runs get the most room); a
    // run that captures is tried at each candidate place, but once per choice
    // of its letters, at the first place that gives them. A test of a letter
    // the same run captures takes only the places where the line equals
    // itself that far on; a choice goes on only when every later capture can
    // still find a letter next to the letters known. Where most lines fit, a
    // line is first tried with the first two choices of each run and none of
    // the per-line tables.
    static constexpr std::size_t kLongWords = 8;  // lines of up to 511 bytes
    // Per byte: the words of its places, then zeros for the shifts past the
    // end.
    static constexpr std::size_t kLongStride = 2 * kLongWords;
    struct LineItem {
        enum Kind : std::uint8_t {
            kFixed,      // a fixed position: the places of its set
            kKnownTest,  // a test of a letter captured in an earlier run
            kCapture,    // a live capture: its letter is chosen at the place
            kTestHere,   // a test of a letter captured earlier in the same run
        };
        Kind kind = kFixed;
        std::uint8_t slot = 0;
        std::uint16_t offset = 0;    // in the run
        std::uint16_t fixedSet = 0;  // kFixed
    };
    struct LineRun {
        enum Anchor : std::uint8_t { kAtStart, kAtEnd, kFloating };
        Anchor anchor = kFloating;
        std::uint16_t length = 0;
        std::uint16_t rest = 0;  // this run's positions and those of the runs after it
        // In lineItems: the candidates' sources, then the per-place work.
        std::uint16_t firstStatic = 0;
        std::uint16_t endStatic = 0;
        std::uint16_t endDynamic = 0;
        // In lineApart: pairs of slots whose letters must differ, checked
        // once the second is chosen here.
        std::uint16_t firstApart = 0;
        std::uint16_t endApart = 0;
        // In lineSame: the offsets of a capture and of a test of its letter
        // in this run, whose bytes must be equal at any place.
        std::uint16_t firstSame = 0;
        std::uint16_t endSame = 0;
        // In lineNear: what a capture here tells of the letters of later
        // captures, by the letters next to them (checked per choice).
        std::uint16_t firstNear = 0;
        std::uint16_t endNear = 0;
        bool captures = false;
        // Letters side by side (2 or 3 of them, at gramOffset) in run
        // gramRun, known once this run is placed: the line must hold them at
        // or after that run's first place, gramGap behind this run's end (for
        // the run itself: its first place). An entry below 256 is a slot,
        // else 256 + a byte.
        std::uint8_t gramLength = 0;
        // The places of the gram's letters after the first (1 to 3 on), and
        // how many: second | third << 2 | length << 4.
        std::uint8_t gramShape = 0;
        std::uint8_t gramTable = 0;  // its shape's table in gramLast
        std::uint16_t gramRun = 0;
        std::uint16_t gramGap = 0;
        std::uint16_t gramOffset = 0;
        std::uint16_t gram[3] = {};
        // A capturing run whose gram holds only letters it captures itself:
        // their offsets in it, so that the gram is asked per place before
        // any letter is chosen.
        bool ownGram = false;
        bool ownGramHashed = false;  // and in the gram's layout (gramHashAt)
        std::uint16_t ownGramAt[3] = {};
        // A capturing run: a later run (aheadRun, from aheadGap behind this
        // run's first place) with sources known before this run, lineItems
        // [aheadFirst, aheadEnd), and a test at aheadTest of the letter
        // captured here at aheadCapture. Its candidate places give the only
        // letters worth capturing.
        std::uint16_t aheadRun = 0;
        std::uint16_t aheadGap = 0;
        std::uint16_t aheadFirst = 0;
        std::uint16_t aheadEnd = 0;
        std::uint16_t aheadTest = 0;
        std::uint16_t aheadCapture = 0;
        // With every letter known (the binding run): two letters of the run
        // (a slot, or 256 + a byte), pairDelta places apart from offset
        // pairAt on, that the line must hold at the run's first place or
        // later; pairDelta 0 for none.
        std::uint16_t pairFirst = 0;
        std::uint16_t pairSecond = 0;
        std::uint16_t pairAt = 0;
        std::uint8_t pairDelta = 0;
    };
    // The plan for long lines (sequence_long_word.cpp): the runs and their
    // items, then per run its gram and the later run it looks ahead to.
    void PlanLongWords(const std::vector<int>& itemAt);
    LineRun ReadLineRun(std::size_t begin, std::size_t end, const std::vector<int>& itemAt,
                        std::vector<std::vector<std::pair<std::uint8_t, std::uint8_t>>>& apartOf);
    // Whether a source of a run is known once run `placed` is: a fixed set,
    // or a test of a letter captured by then.
    bool KnownBy(const LineItem& item, int placed) const;
    void PlanGram(std::size_t r);
    // The best gram for `run` in run j, if better than `gramScore`.
    void FindGram(LineRun& run, std::size_t j, int placed, std::size_t& gramScore);
    void PlanAhead(std::size_t r);
    void PlanAnchoredBytes();
    void PlanNear(std::size_t r);
    // The byte classes next to each byte of the line (nearMasks), and
    // whether every later capture of `run` may still find a letter.
    void BuildNear(std::uint32_t deltas);
    bool NearLettersFit(const LineRun& run);
    // 1 or 0; -1 for a line of under 64 or over 511 bytes.
    int MatchesLongWord(std::string_view text);
    // The places of the line's bytes and of the fixed sets; the last place
    // of each gram.
    void MarkLongWord(std::string_view text);
    void BuildGramTables();
    // Whether runs r and on fit from place `from` on, with the letters
    // captured by the runs before.
    bool PlaceRuns(std::size_t r, std::size_t from);
    bool PlaceCapturingRun(std::size_t r, std::size_t from, std::size_t lowest,
                           std::size_t highest);
    bool GramMayFit(const LineRun& run, std::size_t lowest) const;
    // Where one run binds enough letters (sequence_binding_run.cpp): each
    // choice of the letters it reads once, the letters it leaves from those
    // the line holds next to known ones, then every run a literal. The run
    // with the fewest choices a line by estimate, and none where even that
    // is above kBindingMost.
    void PlanBindingRun();
    struct BindingPlan;
    BindingPlan PlanBindingBy(std::size_t r) const;
    // A slot, 256 + the byte of a fixed position of one byte, or -1.
    int LetterOf(const LineItem& item) const;
    bool PlaceByBindingRun();
#if LEXIKORN_SSE2
    // The binding run's places of one word that the pair passes, from the
    // table of its kind: firsts and seconds are 64 bytes each.
    static std::uint64_t PairPassAtOnce(const std::uint16_t* table, const unsigned char* firsts,
                                        const unsigned char* seconds, bool before, int base, int q,
                                        int gap);
#endif
    // Whether letter i left and those after it can be chosen, the runs
    // before it ending at `from`.
    bool ChooseRest(std::size_t i, std::size_t from);
    // Whether each run of [first, end) of the plan's standing stands on the
    // line with its letters known, with room for the runs from `placed` on
    // before it, from `from`.
    bool RunsStand(const std::uint16_t* first, const std::uint16_t* end, std::size_t placed,
                   std::size_t from);
    // The classes that stand `delta` places from the class of `known` with
    // the pair's first letter at place `least` or later.
    std::uint32_t PairClasses(int delta, unsigned known, std::size_t least);
    // Runs [first, end) as literals, each from `from` on; `from` becomes
    // the end of the last.
    bool PlaceLiteralRuns(std::size_t first, std::size_t end, std::size_t& from);
    // The first place from `from` on of a run whose letters are all known
    // (looked up against the last place of its pair first), or kNoPlace.
    std::size_t FirstKnownRunPlace(const LineRun& run, std::size_t from);
    // A slot's letter (below 256), or the byte of 256 + byte.
    unsigned KnownLetter(std::uint16_t known) const {
        return known < 256 ? static_cast<unsigned>(values[known]) : known - 256u;
    }
    // The first place in [lowest, highest] at which every source of a run
    // with all its letters known holds; kNoPlace for none.
    std::size_t FirstLiteralPlace(const LineRun& run, std::size_t lowest, std::size_t highest);
    // The first and last place `run` may take when the runs before it end
    // at `from`; false when it has none.
    bool RunPlaces(const LineRun& run, std::size_t from, std::size_t& lowest,
                   std::size_t& highest) const;
    // Word k of the places in [lowest, highest] at which the sources
    // lineItems[first, end) hold (and `extra` at `extraOffset`, if given).
    std::uint64_t CandidateWord(std::size_t first, std::size_t end, std::size_t k,
                                std::size_t lowest, std::size_t highest,
                                const std::uint64_t* extra = nullptr,
                                std::size_t extraOffset = 0) const;
    // The places of the letters a capture may take, from its aheadRun; false
    // when there are none.
    bool AheadPlaces(const LineRun& run, std::size_t from, std::uint64_t* places);
    const std::uint64_t* SourceOf(const LineItem& item) const;
    // Word k of the places at which the line's bytes `a` and `b` on are
    // equal (0 where `b` on is past the end).
    std::uint64_t SameWord(std::size_t k, std::size_t a, std::size_t b) const;
    std::uint32_t GramHash(std::uint32_t key, std::uint8_t shape) const {
        return ((key | std::uint32_t{shape} << 24) * 0x9E3779B1u) >> (32 - gramLog);
    }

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

    // Per line of MatchesLongWord.
    std::vector<LineRun> lineRuns;
    std::vector<LineItem> lineItems;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> lineApart;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> lineSame;
    // A later capture's letter stands `delta` places from a letter known
    // (a slot, or 256 + a byte) in some run, or (delta 0) between two: it is
    // among the classes (byte & 63; two bytes of a class only let more
    // through) found there in the line.
    struct NearLetter {
        std::uint8_t slot = 0;
        std::int8_t delta = 0;
        std::uint16_t known = 0;
        std::uint16_t known2 = 0;  // delta 0: between `known` and this letter
        bool operator==(const NearLetter&) const = default;
    };
    // Per run: whether its check of later letters refuses enough choices,
    // and whether its ahead places (AheadPlaces) leave out enough of the
    // line (aheadKept: the share kept, in 64ths, summed).
    struct NearUse {
        bool on = true;
        std::uint32_t tries = 0;
        std::uint32_t refused = 0;
        std::uint32_t skipped = 0;
        bool aheadOn = true;
        std::uint32_t aheadTries = 0;
        std::uint32_t aheadKept = 0;
        std::uint32_t aheadSkipped = 0;
    };
    std::vector<NearUse> nearUse;
    static constexpr int kNearMost = 3;
    static constexpr std::size_t kBetweenAt = (2 * kNearMost + 1) * 64;
    std::vector<NearLetter> lineNear;
    std::uint32_t nearDeltas = 0;  // bit kNearMost + delta: a delta in use
    // Per delta, per class (byte & 63); from kBetweenAt, per pair of classes
    // a place apart.
    std::vector<std::uint64_t> nearMasks;
    std::uint32_t nearBuilt = 0;           // the deltas built for this line
    bool lineNever = false;                // a test of a variable never captured
    std::vector<int> captureRunOf;         // slot -> the run of its capture
    std::vector<std::uint8_t> gramShapes;  // those of the runs, once each
    // A fixed position of the run at the line's start or end: its place
    // (back from one past the end), and the bytes it takes.
    struct AnchoredByte {
        bool fromEnd = false;
        std::size_t place = 0;
        std::uint64_t takes[4] = {};
    };
    std::vector<AnchoredByte> anchoredBytes;
    std::vector<std::uint64_t> placesLong;  // 256 rows of kLongStride
    std::vector<std::uint64_t> fixedLong;   // per fixed set, the same
    std::vector<std::uint64_t> aheadLong;   // per run, AheadPlaces (kLongStride)
    std::string_view longWord;
    std::size_t longLength = 0;
    std::size_t longWords = 0;  // words of places in use
    // The last place of each gram (by hash; a collision only lets more
    // through), as gramStamp << 9 | place: an entry of an earlier line is
    // below any of this one. Two bytes an entry keep a table of 8192 in
    // half the first-level cache.
    static constexpr int kGramLog = 12;
    static constexpr std::uint32_t kGramStamps = 127;  // entries stay below 2^16
    int gramLog = kGramLog;  // of the tables in use: up to 13, for a hash of 16 bits
    std::vector<std::uint16_t> gramLast;
    // Per shape and place of the line: the hash of the gram standing there.
    std::vector<std::uint16_t> gramHashAt;
    std::uint32_t gramStamp = 0;
    // The choices of letters a capturing run has made so far, by hash; an
    // entry of another stamp is from an earlier run or line.
    struct Seen {
        std::uint64_t key = 0;
        std::uint32_t stamp = 0;
    };
    static constexpr int kSeenLog = 10;
    // A first try of a line with the first few choices of each capturing
    // run, without the grams and the look ahead.
    static constexpr std::size_t kProbeChoices = 2;
    bool probing = false;
    bool probeOn = true;
    std::uint32_t probeTries = 0;
    std::uint32_t probeHits = 0;
    std::uint32_t probeSkipped = 0;
    std::vector<Seen> seenChoices;
    // The binding run's plan: its first read of each letter (the key of a
    // choice), the offsets it reads equal and apart, the pairs in other
    // runs of letters it knows; then the letters left, in the order they are
    // chosen, each with its neighbours known by then, the letters it must
    // differ from, and the runs that can be placed once it is chosen
    // ([0, keyRuns) with the run's letters alone).
    struct BindingRead {
        std::uint16_t offset = 0;
        std::uint8_t slot = 0;
    };
    // A letter left stands `delta` places from a letter known by its choice
    // (a slot, or 256 + a byte) in run `run`; the pair's first letter at
    // least `gap` behind the runs placed before the choice.
    struct BindingNear {
        std::uint16_t known = 0;
        std::int8_t delta = 0;
        std::uint16_t run = 0;
        std::uint16_t gap = 0;
        bool operator==(const BindingNear&) const = default;
    };
    struct BindingRest {
        std::uint8_t slot = 0;
        std::uint16_t firstNear = 0;
        std::uint16_t endNear = 0;
        std::uint16_t firstApart = 0;
        std::uint16_t endApart = 0;
        std::uint16_t runsEnd = 0;
        // In the plan's standing: the later runs it makes wholly known.
        std::uint16_t firstStanding = 0;
        std::uint16_t endStanding = 0;
    };
    struct BindingPlan {
        int run = -1;
        std::uint16_t fixedFirst = 0;
        std::vector<BindingRead> reads;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> same;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> apart;
        // Two letters `delta` places apart in another run: each an offset in
        // this run (below 256) or a fixed byte (256 + byte), not both fixed;
        // the first stands `gap` or more places after this run's place, or
        // `gap` or more before it.
        struct KeyPair {
            std::uint16_t first = 0;
            std::uint16_t second = 0;
            std::uint8_t delta = 0;
            bool before = false;  // in a run before this one
            std::uint16_t gap = 0;
        };
        std::vector<KeyPair> keyPairs;
        bool anyRestFree = false;  // a letter left that no known letter stands near
        std::uint16_t keyRuns = 0;
        std::vector<BindingRest> rest;
        // Runs placed only after later letters are chosen, but wholly known
        // before: each must stand somewhere on the line past the runs
        // placed, or no later choice helps. Those the binding run makes
        // known first, up to standingKnown; then per letter left.
        std::vector<std::uint16_t> standing;
        std::uint16_t standingKnown = 0;
        std::vector<BindingNear> restNear;
        std::vector<std::uint8_t> restApart;
        double estimate = 0;    // letter choices a line
        bool downward = false;  // the run's places taken from the last one
    };
    // The estimate leaves out where the pairs stand, which often decides:
    // the few runs with the fewest choices are each a way of their own.
    static constexpr double kBindingMost = 600;
    static constexpr std::size_t kBindingPlans = 3;
    std::vector<BindingPlan> bindings;
    std::size_t bindingAt = 0;  // the plan in use
    // The way chosen for the lines that the first try leaves (with a binding
    // run): the run by run search (way 0) and each plan (way 1 + plan), timed
    // in turns on kWaySample lines a way, the quickest then kept for kWayKept.
    bool PlaceByQuickerWay();
    bool PlaceByWay(std::size_t way);
    bool PlaceRunByRun();
    static constexpr std::uint32_t kWaySample = 32;
    static constexpr std::uint32_t kWayKept = 4096;
    static constexpr std::int64_t kWayLineMost = 100000;  // ns: a preempted line counts no more
    LongLineWay pinnedWay = LongLineWay::kTimed;
    std::size_t wayChosen = 0;
    std::uint32_t wayKeptFor = 0;
    std::uint32_t waySampled = 0;
    std::uint32_t pinnedTurn = 0;
    std::int64_t wayTime[1 + kBindingPlans] = {};
    // Per slot: 0, or 1 + its index among the letters captured and never
    // tested, whose places the binding run takes from row 256 + index of
    // placesLong; per index, the letters it must differ from.
    static constexpr std::size_t kLooseMost = 8;
    std::vector<std::uint8_t> looseOf;
    std::vector<std::vector<std::uint8_t>> loosePartners;
    void MarkLooseLetters();
    // Per line, for the binding run: where pairs of letters a few places
    // apart stand. A look-up goes to the line's rows of places (a few
    // words each), until a table's worth of them (kPairLooksInLine) have:
    // then the table is built, at a store a place of the line, and the
    // look-ups after go to it. So a line with few look-ups builds nothing.
    //
    // Letters in the tables are told by class (byte & 31: A to Z apart,
    // and two bytes of a class only let more through). Per distance d a
    // table forward, by first class << 5 | second class, and one backward,
    // by second << 5 | first: the last place of the first letter of the
    // pair, as pairStamp << 9 | place, so that an entry of an earlier line
    // is below any of this one and no table is cleared per line; a third,
    // forward, of the first place. lineHolds: the stamp at each byte that
    // the line holds, marked only where lineOneByteAClass is false; where
    // it is true (MarkLongWord tells), every byte of the line is one of 64
    // to 95, the only byte of its class.
    static constexpr std::uint32_t kPairStamps = 61;  // entries stay below 2^15
    std::vector<std::uint16_t> pairLast;              // kNearMost * 3 * 1024
    std::uint8_t lineHolds[256] = {};
    bool lineOneByteAClass = false;
    std::uint32_t lineClasses = 0;
    std::uint32_t pairStamp = 0;
    enum PairKind : std::size_t { kLastForward, kLastBackward, kFirstForward };
    static std::size_t PairTable(std::size_t delta, PairKind kind) {
        return ((delta - 1) * 3 + kind) << 10;
    }
    static constexpr std::size_t kPairTables = kNearMost * 3;
    static constexpr std::uint32_t kPairLooksInLine = 24;
    std::uint32_t pairLooksInLine = kPairLooksInLine;  // tests pin 0 or all
    std::uint32_t pairTablesBuilt = 0;                 // bit t: table t, this line
    std::uint32_t pairLooks[kPairTables] = {};
    bool pairLineBegun = false;  // for this line
    // Per kPairLinesTold lines, how many built each table; those most did
    // are built when a line begins.
    static constexpr std::uint32_t kPairLinesTold = 256;
    std::uint32_t pairLines = 0;
    std::uint32_t pairLinesBuilt[kPairTables] = {};
    std::uint32_t pairTablesAtOnce = 0;
    void BeginPairLine();
    // lineClasses, and lineHolds where it is marked, when a line first asks.
    bool lineClassesKnown = false;
    void KnowLineClasses();
    // Whether `looks` more look-ups in table (delta, kind) go to the table,
    // which it builds if they do and it is not yet built.
    bool PairTableReady(std::size_t delta, PairKind kind, std::uint32_t looks);
    void BuildPairTables(std::size_t delta, std::uint32_t kinds);  // bit: a PairKind
    // In the line's rows: the first place p with byte `first` at p and
    // `second` at p + delta, or the last; -1 where there is none. Only the
    // words up to `bound` are read for the first, and from it for the last,
    // so that a place beyond it may also say none.
    int PairPlaceInLine(std::size_t delta, unsigned first, unsigned second, bool last,
                        std::size_t bound) const;
    // The last place of the pair's first letter, or -1 where the pair is
    // not in the line (by class where the table answers).
    int PairLastPlace(std::size_t delta, unsigned first, unsigned second) {
        if ((pairTablesBuilt >> ((delta - 1) * 3 + kLastForward) & 1) == 0)
            return PairLastInLineOrTable(delta, first, second);
        const std::uint32_t entry =
            pairLast[PairTable(delta, kLastForward) | (first & 31) << 5 | (second & 31)];
        return entry >= (pairStamp << 9) ? static_cast<int>(entry - (pairStamp << 9)) : -1;
    }
    int PairLastInLineOrTable(std::size_t delta, unsigned first, unsigned second);
    std::uint32_t seenStamp = 0;

    std::string againWord;
    const char* againData = nullptr;
};

// The scan's quick test for a Sequence pattern (quick_test.h): exact,
// so the scan needs no matcher after it. `negated` for a pattern that
// started with '-'. Padded reads the 32 bytes from word.data().
class SequenceQuickTest {
  public:
    static constexpr bool kDecides = true;
    static constexpr bool kSkipsLines = true;

    SequenceQuickTest(SequenceProgram& program, bool negated)
        : program(&program),
          negated(negated),
          isShort(program.Short()),
          chooses(program.Chooses()) {}
    bool operator()(std::string_view word) const {
        if (isShort)
            return program->MatchesShort(word, quick::EndOfWord(word)) != negated;
        // A word the scan stops at is asked for again.
        if (chooses)
            return program->MatchesAgain(word, !negated) != negated;
        return program->Matches(word) != negated;
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (isShort && word.size() < 32)
            return program->MatchesShort(word, quick::EndOfShortWord(word)) != negated;
#endif
        return (*this)(word);
    }

  private:
    SequenceProgram* program;
    bool negated;
    bool isShort;
    bool chooses;
};

// SequenceQuickTest with VariablesQuickTest in front. Where they are Exact,
// they answer alone for a word of under 32 bytes, without choosing letters.
class GuardedSequenceQuickTest {
  public:
    static constexpr bool kDecides = true;
    static constexpr bool kSkipsLines = true;

    GuardedSequenceQuickTest(const SequenceQuickTest& sequenceTest,
                             const VariablesQuickTest& equalities)
        : sequenceTest(sequenceTest), equalities(equalities), exact(equalities.Exact()) {}
    bool operator()(std::string_view word) const {
        return Asked([&] { return equalities.MayFit(word); }) &&
               ((exact && quick::EndOfWord(word) < VariablesQuickTest::kExactBelow) ||
                sequenceTest(word));
    }
    bool Padded(std::string_view word) const {
        return Asked([&] { return equalities.Padded(word); }) &&
               ((exact && word.size() < VariablesQuickTest::kExactBelow) ||
                sequenceTest.Padded(word));
    }

  private:
    // Where the equalities refuse hardly a word (long lines of many
    // letters hold equal bytes almost always), they cost more than they
    // save: then the matcher alone answers for a while, and they are
    // asked again. An exact test decides short words, so it stays.
    template <class Answer>
    bool Asked(Answer&& answer) const {
        if (exact)
            return answer();
        if (skipFor > 0) {
            --skipFor;
            return true;
        }
        const bool fits = answer();
        refused += fits ? 0 : 1;
        if (++asked == kAsked) {
            skipFor = refused * 64 < asked ? kSkipped : 0;
            asked = refused = 0;
        }
        return fits;
    }
    static constexpr std::uint32_t kAsked = 256;
    static constexpr std::uint32_t kSkipped = 4096;
    SequenceQuickTest sequenceTest;
    const VariablesQuickTest& equalities;
    bool exact;
    mutable std::uint32_t asked = 0;
    mutable std::uint32_t refused = 0;
    mutable std::uint32_t skipFor = 0;
};

}  // namespace lexikorn
