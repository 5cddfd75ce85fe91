// SPDX-License-Identifier: GPL-3.0-or-later
// From an "omschrijving" to the words that may answer it.
//
// Contract:
// - The clue (Windows-1252) is cut into words at everything that is not a
//   letter, a digit, an apostrophe or a hyphen inside a word; each is folded
//   as the clue file's words are. At most kMostClueWords words are taken.
// - Looked up: every word but the commonest small ones ("de", "van"), every
//   run of two and three words, and the whole clue. A word the data lacks is
//   tried without a plural or other ending ("zoogdieren" as "zoogdier"),
//   then by its head ("vlinderlarve" as "larve").
// - What each found synset yields, closest first: its Dutch words
//   (synoniem); one step up or down (algemener, soort); the other relations
//   one step (verwant, deel, tegendeel); two steps; the deeper kinds of a
//   category; its English words (Engels) and shortenings (afkorting). Then
//   from the clue's words themselves: their initials (afkorting) and two of
//   them joined into one word (samenstelling); and for a clue that asks for
//   a name, the set's names (naam).
// - A word reached from several of the clue's words is closer than one
//   reached from one: its closeness counts the clue words that reach it
//   first. The clue's own words are never candidates.
// - Dutch words the set lacks are not candidates; English words and
//   shortenings it lacks are, flagged as extra (they fit no line of the set).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "clue/clue_file.h"

namespace lexikorn {

inline constexpr std::size_t kMostClueWords = 24;

enum class ClueStep : std::uint8_t {
    Synonym,
    OneStep,  // broader, narrower, instance
    Related,  // similar, derivation, part, whole, opposite
    TwoSteps,
    Deeper,  // a kind of a kind... of the clue's category
    English,
    Shortening,  // WordNet's and the clue's initials
    Compound,    // clue words joined
    Name,
    None,
};
inline constexpr int kClueSteps = static_cast<int>(ClueStep::None);

// The relation word a line shows (--show-relation).
std::string_view ClueRelationName(ClueStep step, ClueLink link);

struct ClueCandidate {
    ClueStep step = ClueStep::None;
    ClueLink link = ClueLink::Broader;  // for OneStep, Related, TwoSteps
    std::uint8_t support = 0;           // clue words that reach it
    bool extra = false;                 // not an entry of the set
    std::string_view Relation() const { return ClueRelationName(step, link); }
};

class ClueCandidates {
  public:
    // The candidate of a word (folded capitals), or null.
    const ClueCandidate* Find(std::string_view word) const;
    // The key a line of `count` uses ranks by, higher first: closer
    // candidates above the rest, ties by use.
    static std::uint64_t Key(const ClueCandidate* candidate, std::uint64_t count);
    const std::unordered_map<std::string, ClueCandidate>& All() const { return words; }
    bool Empty() const { return words.empty(); }

    // Offers `word` as a candidate; the closer offer stays.
    void Offer(const std::string& word, const ClueCandidate& candidate);
    // Takes the clue's own words out.
    void Remove(const std::string& word) { words.erase(word); }

  private:
    std::unordered_map<std::string, ClueCandidate> words;
};

// The folded words of `clue` (Windows-1252), as they are looked up; with
// `capitalised`, whether each was written with a capital.
std::vector<std::string> ClueWords(std::string_view clue, bool folded,
                                   std::vector<bool>* capitalised = nullptr);

// The candidates for `clue` (Windows-1252) from `table`. `steps`: which
// steps may offer candidates (bit 1 << ClueStep), for measuring what each
// adds; all by default.
ClueCandidates LookUpClue(const ClueTable& table, std::string_view clue, std::uint32_t steps = ~0u);

}  // namespace lexikorn
