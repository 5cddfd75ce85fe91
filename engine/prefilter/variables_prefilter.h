// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilter of the letter variables of a normalised Sequence pattern:
// what they ask of a word before any letter is chosen. It never refuses a
// word the Sequence matcher takes; GuardedSequencePrefilter (sequence_prefilter.h)
// puts it in front of the matcher.
//
// The runs of the pattern between its '*'s stand in the word in their order
// and apart, the first at its start and the last at its end; within a run a
// variable that stands twice does so at a fixed distance, so the word holds
// the same byte at both places, and the run's literal bytes stand at theirs.
// The run whose captures are tested most often in later runs (the binding
// run) is tried at each of its places, and those tests then ask for the
// letters it captures there (only a run with bytes of its own to hold: any
// other fits almost anywhere, and the matcher does better). A variable of the
// first and the last run stands at fixed places from the word's start and
// end.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "pattern/sequence_pattern.h"

namespace lexikorn {

class VariablesPrefilter {
  public:
    // Empty (Applies() false) for a negation and for a pattern without a
    // variable twice in one run, in both the first and the last run, or
    // tested after a run with bytes of its own that captures it.
    explicit VariablesPrefilter(const SequencePattern& pattern);
    bool Applies() const { return anyEqual || !acrossWord.empty() || bindingRun != kNone; }
    // False when the word (up to its first byte below the blank or from 0x80
    // up) has no places for the runs, in the pattern's order and apart, at
    // which each run holds its equal bytes and its own.
    bool MayFit(std::string_view word) const;
    // MayFit for a word whose 32 bytes from word.data() can be read.
    bool Padded(std::string_view word) const;
    // For a word that ends before its 32nd byte (kExactBelow), MayFit and
    // Padded answer exactly what the matcher does: the pattern holds one
    // variable, captured once and tested only where the runs see it, and besides
    // it only bytes that stand for themselves, '@' and '?'.
    bool Exact() const { return exact; }
    static constexpr std::size_t kExactBelow = 32;

  private:
    struct Run {
        std::size_t length;  // positions
        enum Anchor { kFloating, kAtStart, kAtEnd, kWhole } anchor;
        // Offsets in the run of the two places, and the index of their
        // distance in `distances`.
        struct Equal {
            std::size_t first;
            std::size_t second;
            std::size_t distance;
        };
        std::vector<Equal> equal;
        // A place that takes one byte: its offset, and the byte's index in
        // `literalBytes`.
        struct Literal {
            std::size_t offset;
            std::size_t index;
        };
        std::vector<Literal> literals;
        std::vector<std::size_t> notBlank;  // offsets of '?'
        // The places that test a letter the binding run captures: the
        // offset, and the index of the capture in `bound`.
        std::vector<Literal> boundTests;
        // Its tests in `ownTests`.
        std::size_t firstTest;
        std::size_t endTest;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kMostDistances = 8;
    // Bytes past these are left to the matcher.
    static constexpr std::size_t kMostLiterals = 8;
    // Padded's sources: the distances, the literal bytes, then "not the
    // blank".
    static constexpr std::size_t kNotBlank = kMostDistances + kMostLiterals;
    // The constructor's steps, in their order.
    struct Reading;
    void ReadRuns(const SequencePattern& pattern, Reading& reading);
    void ReadCapture(std::size_t var, std::size_t at, Reading& reading);
    void ReadTest(std::size_t var, std::size_t at, Reading& reading);
    void ReadLiteral(char byte, std::size_t at, Reading& reading);
    void AnchorRuns(Reading& reading);
    void NumberDistances(Reading& reading);
    void ChooseBindingRun(Reading& reading);
    void DecideExact(const Reading& reading);
    void KeepRunsWithPlaces(Reading& reading);

    bool AcrossWordHolds(std::string_view word, std::size_t end) const;
    // The first and the last place at which `run` may start behind a run
    // ending at `from`, in a word of `end` bytes; false when there is none.
    bool Span(const Run& run, std::size_t from, std::size_t end, std::size_t& lowest,
              std::size_t& highest) const;

    // Every run, in the pattern's order.
    std::vector<Run> runs;
    std::vector<std::size_t> distances;
    std::vector<char> literalBytes;
    // The equal and own bytes of all runs in one row, for Padded: a run
    // holds at i when, for each of its tests, source `source` has bit i +
    // offset.
    struct OwnTest {
        std::size_t source;
        std::size_t offset;
    };
    std::vector<OwnTest> ownTests;
    // The run (kNone: none) whose letters later runs test, and its
    // captures: their offsets in it.
    std::size_t bindingRun = kNone;
    std::vector<Run::Literal> bound;
    bool anyEqual = false;
    bool anyNotBlank = false;
    bool exact = false;
    // A variable in the first run and in the last: its place from the
    // word's start and, counted back from one past its end, the other.
    std::vector<std::pair<std::size_t, std::size_t>> acrossWord;
};

}  // namespace lexikorn
