// SPDX-License-Identifier: GPL-3.0-or-later
// What a search examines the words of its files with, made once per search
// from its request and settings, and the prefilter chosen for its type. The
// scan on one thread and the scan in stretches share them; nothing outside
// scan/ does.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "match/match.h"
#include "match/sequence_program.h"
#include "pattern/search_request.h"
#include "prefilter/anagram_prefilter.h"
#include "prefilter/blank_prefilter.h"
#include "prefilter/frequency_prefilter.h"
#include "prefilter/line_probe.h"
#include "prefilter/prefilter.h"
#include "prefilter/product_prefilter.h"
#include "prefilter/sequence_prefilter.h"
#include "prefilter/set_prefilter.h"
#include "prefilter/stack_prefilter.h"
#include "prefilter/subset_prefilter.h"
#include "prefilter/suffix_prefilter.h"
#include "prefilter/sum_prefilter.h"
#include "scan/reversal.h"
#include "scan/search_session.h"

namespace lexikorn {

// A word is a C string to the rest of the program: it ends at a NUL byte.
inline std::string_view UpToNul(std::string_view text) {
    const void* nul = std::memchr(text.data(), '\0', text.size());
    return nul == nullptr
               ? text
               : text.substr(0,
                             static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
}

// The prefilter of the types that have none.
struct EveryWord {
    static constexpr bool kConfirms = false;
    static constexpr bool kSkipsLines = false;
    bool Padded(std::string_view) const { return true; }
};
static_assert(Prefilter<EveryWord>);

// These two fill the MatchState themselves where they can: the scan must see it.
static_assert(MatchingPrefilter<AnagramPrefilter> && MatchingPrefilter<SubsetPrefilter>);

// What the words of a search are examined with, the same for every word file.
struct WordScan {
    const SearchRequest& request;
    MatchContext context;
    std::string_view pattern;
    LineProbe probe;
    ResultFilter accept;
    const ReversibleWords* reversible;  // null: every word may be listed
    bool upperCaseOutput;
    bool withLength;
    bool ijAsOneLetter;
    // A pool pattern with blanks, or a rack: lines show the blanks' letters.
    bool blankPool;
    bool showsBlanks;
    std::string requiredLetters;  // of an Anagram pattern with blanks
};

// With the session's output switches as they stand: the scan on one thread
// makes it for each file, the scan in stretches once.
WordScan MakeWordScan(const SearchRequest& request, const SearchSettings& options,
                      const SearchSession& session, const ReversibleWords* reversible);

// Calls f with the prefilter of the search's type, made for this caller
// alone (a compiled Sequence pattern keeps scratch space).
template <class F>
void WithPrefilter(const WordScan& scan, F&& f) {
    const std::string_view pattern = scan.pattern;
    if (scan.request.reverseWords) {
        f(ReversedWordTest{});
        return;
    }
    // With a rack the board's prefilter passes words to the matcher, which
    // tries the rack.
    auto board = [&]<Prefilter Test>(Test&& test) {
        if (scan.context.rack.empty())
            f(std::forward<Test>(test));
        else
            f(Unconfirmed<std::remove_cvref_t<Test>>{std::forward<Test>(test)});
    };
    if (scan.blankPool) {
        if (scan.request.type == SearchType::Anagram)
            f(Unconfirmed<AnagramPrefilter>{AnagramPrefilter(scan.requiredLetters)});
        else if (scan.request.type == SearchType::Subset)
            f(BlankSubsetPrefilter(pattern));
        else
            f(EveryWord{});
        return;
    }
    switch (scan.request.type) {
        case SearchType::Anagram:
            f(AnagramPrefilter(pattern));
            break;
        case SearchType::Set:
            f(SetPrefilter(pattern));
            break;
        case SearchType::Subset:
            f(SubsetPrefilter(pattern));
            break;
        case SearchType::Frequency:
            f(FrequencyPrefilter(pattern));
            break;
        case SearchType::Stack:
            f(StackPrefilter(pattern));
            break;
        case SearchType::Product:
            f(ProductPrefilter(scan.request.numericTarget));
            break;
        case SearchType::Sum:
            f(SumPrefilter(scan.request.numericTarget));
            break;
        case SearchType::Sequence:
            // A pattern like *ING is decided by the end of the word alone.
            if (const SequencePattern& sequence = scan.request.sequence;
                SuffixPrefilter::Applies(sequence)) {
                board(SuffixPrefilter(sequence));
            } else {
                SequenceProgram program(sequence, scan.context);
                const VariablesPrefilter equalities(sequence);
                if (equalities.Applies() || equalities.Exact())
                    board(GuardedSequencePrefilter(SequencePrefilter(program, sequence.negated),
                                                   equalities));
                else
                    board(SequencePrefilter(program, sequence.negated));
            }
            break;
        default:
            f(EveryWord{});
            break;
    }
}

}  // namespace lexikorn
