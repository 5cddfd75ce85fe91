// SPDX-License-Identifier: GPL-3.0-or-later
#include "clue/clue_lookup.h"

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_set>

#include "text/case_fold.h"

namespace lexikorn {

namespace {

// Small words a clue is full of that name nothing by themselves.
bool IsSmallWord(std::string_view word) {
    static constexpr std::array<std::string_view, 40> kSmall = {
        "AAN", "ALS", "BIJ",  "DAT", "DE",   "DIE",   "DOOR",  "EEN",  "EN",  "ER",
        "HET", "HIJ", "IN",   "IS",  "JE",   "MET",   "NAAR",  "NIET", "OF",  "OM",
        "OOK", "OP",  "OVER", "TE",  "TOT",  "UIT",   "VAN",   "VOOR", "WAT", "WIE",
        "ZE",  "ZIJ", "ZIJN", "ZO",  "ZEER", "WORDT", "HEEFT", "WAAR", "DIT", "ENZ"};
    return std::find(kSmall.begin(), kSmall.end(), word) != kSmall.end();
}

bool IsWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E ||
           c == 0x9F || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool IsVowel(char c) {
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

// The forms `word` may stand for without its ending, likeliest first:
// plurals, inflected adjectives, diminutives ("bomen" BOOM, "huizen" HUIS,
// "blinde" BLIND, "huisje" HUIS).
std::vector<std::string> BareForms(const std::string& word) {
    std::vector<std::string> forms;
    const auto stem = [&](std::size_t cut) {
        if (word.size() < cut + 2)
            return;
        std::string bare = word.substr(0, word.size() - cut);
        forms.push_back(bare);
        const std::size_t n = bare.size();
        if (n >= 3 && bare[n - 1] == bare[n - 2] && !IsVowel(bare[n - 1]))
            forms.push_back(bare.substr(0, n - 1));  // mannen: MAN
        if (n >= 3 && !IsVowel(bare[n - 1]) && IsVowel(bare[n - 2]) && !IsVowel(bare[n - 3]))
            forms.push_back(bare.substr(0, n - 1) + bare[n - 2] + bare[n - 1]);  // bomen: BOOM
        for (auto& form :
             std::vector<std::string>(forms.end() - (forms.size() > 2 ? 2 : 1), forms.end())) {
            if (form.back() == 'Z')
                forms.push_back(form.substr(0, form.size() - 1) + 'S');
            else if (form.back() == 'V')
                forms.push_back(form.substr(0, form.size() - 1) + 'F');
        }
    };
    for (const std::string_view ending : {"EN", "S", "E", "N", "'S", "TJE", "JE", "ETJE"})
        if (word.ends_with(ending))
            stem(ending.size());
    return forms;
}

// The plurals `word` may have ("lijk" LIJKEN, "man" MANNEN, "boom" BOMEN,
// "duif" DUIVEN, "auto" AUTO'S): a clue in the plural asks for one.
std::vector<std::string> PluralForms(const std::string& word) {
    std::vector<std::string> forms;
    const std::size_t n = word.size();
    if (n < 2)
        return forms;
    forms.push_back(word + "EN");
    forms.push_back(word + "S");
    forms.push_back(word + "'S");
    const char last = word[n - 1];
    if (IsVowel(last))
        return forms;
    const std::string stem = word.substr(0, n - 1);
    const char voiced = last == 'F' ? 'V' : last == 'S' ? 'Z' : last;
    if (n >= 3 && IsVowel(word[n - 2]) && !IsVowel(word[n - 3]))
        forms.push_back(word + last + "EN");  // MANNEN
    if (n >= 3 && IsVowel(word[n - 2]) && word[n - 2] == word[n - 3])
        forms.push_back(word.substr(0, n - 2) + voiced + "EN");  // BOMEN, HUIZEN
    if (voiced != last)
        forms.push_back(stem + voiced + "EN");  // DUIVEN
    return forms;
}

class Reach {
  public:
    Reach(const ClueTable& table, std::uint32_t steps) : table(table), steps(steps) {}

    // What `synsets` yield, reached from the clue words in `mask`.
    void FromSynsets(const ClueNumbers& synsets, std::uint32_t mask);
    void Offer(const std::string& word, ClueStep step, std::uint32_t mask, bool extra,
               ClueLink link = ClueLink::Broader);
    // `plurals`: the clue words found without a plural ending.
    ClueCandidates Take(std::uint32_t plurals);

  private:
    void Members(std::uint32_t synset, ClueStep step, ClueLink link, std::uint32_t mask);
    void Deeper(std::uint32_t synset, std::uint32_t mask);
    bool Wants(ClueStep step) const { return (steps >> static_cast<int>(step) & 1) != 0; }

    struct Seen {
        ClueCandidate candidate;
        std::uint32_t mask = 0;
    };
    const ClueTable& table;
    std::uint32_t steps;
    std::unordered_map<std::string, Seen> seen;
};

void Reach::Offer(const std::string& word, ClueStep step, std::uint32_t mask, bool extra,
                  ClueLink link) {
    if (!Wants(step))
        return;
    Seen& entry = seen[word];
    entry.mask |= mask;
    if (entry.candidate.step == ClueStep::None || step < entry.candidate.step) {
        entry.candidate.step = step;
        entry.candidate.link = link;
        entry.candidate.extra = extra;
    } else if (step == entry.candidate.step) {
        entry.candidate.extra = entry.candidate.extra && extra;
    }
}

void Reach::Members(std::uint32_t synset, ClueStep step, ClueLink link, std::uint32_t mask) {
    const ClueNumbers members = table.Members(synset);
    for (std::size_t i = 0; i < members.size(); ++i)
        if ((table.Flags(members[i]) & kClueInSet) != 0)
            Offer(std::string(table.Word(members[i])), step, mask, false, link);
}

void Reach::Deeper(std::uint32_t start, std::uint32_t mask) {
    // The kinds of kinds, breadth first, so that a huge category gives its
    // nearer kinds before the budget runs out.
    constexpr std::size_t kMostSynsets = 20000;
    constexpr int kMostDepth = 8;
    std::vector<std::uint32_t> level{start};
    std::unordered_set<std::uint32_t> visited{start};
    for (int depth = 1; depth <= kMostDepth && !level.empty(); ++depth) {
        std::vector<std::uint32_t> next;
        for (const std::uint32_t synset : level) {
            const ClueNumbers links = table.Relations(synset);
            for (std::size_t i = 0; i < links.size(); ++i) {
                if (static_cast<ClueLink>(links[i] & 15) != ClueLink::Narrower)
                    continue;
                const std::uint32_t target = links[i] >> 4;
                if (visited.size() < kMostSynsets && visited.insert(target).second)
                    next.push_back(target);
            }
        }
        if (depth >= 3)
            for (const std::uint32_t synset : next)
                Members(synset, ClueStep::Deeper, ClueLink::Narrower, mask);
        level = std::move(next);
    }
}

void Reach::FromSynsets(const ClueNumbers& synsets, std::uint32_t mask) {
    for (std::size_t s = 0; s < synsets.size(); ++s) {
        const std::uint32_t synset = synsets[s];
        Members(synset, ClueStep::Synonym, ClueLink::Broader, mask);
        const ClueNumbers english = table.English(synset);
        for (std::size_t i = 0; i < english.size(); ++i) {
            const std::uint32_t flags = table.Flags(english[i]);
            Offer(std::string(table.Word(english[i])),
                  (flags & kClueAbbreviation) != 0 ? ClueStep::Shortening : ClueStep::English, mask,
                  (flags & kClueInSet) == 0);
        }
        const ClueNumbers links = table.Relations(synset);
        for (std::size_t i = 0; i < links.size(); ++i) {
            const auto link = static_cast<ClueLink>(links[i] & 15);
            const std::uint32_t near = links[i] >> 4;
            const bool vertical = link == ClueLink::Broader || link == ClueLink::Narrower;
            Members(near, vertical ? ClueStep::OneStep : ClueStep::Related, link, mask);
            if (!Wants(ClueStep::TwoSteps))
                continue;
            const ClueNumbers further = table.Relations(near);
            for (std::size_t j = 0; j < further.size(); ++j) {
                const auto second = static_cast<ClueLink>(further[j] & 15);
                // Up then down gives the siblings, down twice the kinds of
                // kinds; parts and opposites of what is near wander off.
                if (second == ClueLink::Part || second == ClueLink::Whole ||
                    second == ClueLink::Opposite || (further[j] >> 4) == synset)
                    continue;
                Members(further[j] >> 4, ClueStep::TwoSteps,
                        second == link ? link : ClueLink::Similar, mask);
            }
        }
        if (Wants(ClueStep::Deeper))
            Deeper(synset, mask);
    }
}

ClueCandidates Reach::Take(std::uint32_t plurals) {
    ClueCandidates candidates;
    for (auto& [word, entry] : seen) {
        ClueCandidate candidate = entry.candidate;
        candidate.support = static_cast<std::uint8_t>(std::popcount(entry.mask));
        candidates.Offer(word, candidate);
        // What a plural clue word reached, in the plural too; only the
        // forms the set holds ever come to a line.
        if ((entry.mask & plurals) == 0 || candidate.extra)
            continue;
        for (const std::string& plural : PluralForms(word))
            candidates.Offer(plural, candidate);
    }
    return candidates;
}

// The synsets a clue word names: as it stands, without its ending, or by
// its head when it is a compound the data lacks.
ClueNumbers SensesOf(const ClueTable& table, const std::string& word, bool single, bool heads,
                     bool& plural) {
    plural = false;
    if (const auto found = table.Find(word); found && !table.Senses(*found).empty())
        return table.Senses(*found);
    if (!single)
        return {};
    std::vector<std::string> forms = BareForms(word);
    for (const std::string& form : forms) {
        if (const auto found = table.Find(form); found && !table.Senses(*found).empty()) {
            plural = word.ends_with("EN") || word.ends_with("S");
            return table.Senses(*found);
        }
    }
    if (!heads)
        return {};
    // The longest head first: "vlinderlarven" as LARVE, not as VEN.
    forms.insert(forms.begin(), word);
    for (std::size_t cut = 3; cut + 3 <= word.size(); ++cut) {
        for (const std::string& form : forms) {
            if (cut + 3 > form.size())
                continue;
            const auto found = table.Find(std::string_view(form).substr(cut));
            if (found && !table.Senses(*found).empty())
                return table.Senses(*found);
        }
    }
    return {};
}

}  // namespace

std::string_view ClueRelationName(ClueStep step, ClueLink link) {
    switch (step) {
        case ClueStep::Synonym:
            return "synoniem";
        case ClueStep::OneStep:
        case ClueStep::TwoSteps:
        case ClueStep::Related:
            switch (link) {
                case ClueLink::Broader:
                    return "algemener";
                case ClueLink::Narrower:
                    return "soort";
                case ClueLink::Part:
                case ClueLink::Whole:
                    return "deel";
                case ClueLink::Opposite:
                    return "tegendeel";
                default:
                    return "verwant";
            }
        case ClueStep::Deeper:
            return "soort";
        case ClueStep::English:
            return "Engels";
        case ClueStep::Shortening:
            return "afkorting";
        case ClueStep::Compound:
            return "samenstelling";
        case ClueStep::Name:
            return "naam";
        case ClueStep::None:
            break;
    }
    return "-";
}

const ClueCandidate* ClueCandidates::Find(std::string_view word) const {
    const auto found = words.find(std::string(word));
    return found == words.end() ? nullptr : &found->second;
}

std::uint64_t ClueCandidates::Key(const ClueCandidate* candidate, std::uint64_t count) {
    constexpr std::uint64_t kCountBits = 53;
    count = std::min<std::uint64_t>(count, (std::uint64_t{1} << kCountBits) - 1);
    if (candidate == nullptr)
        return count;
    const std::uint64_t support = std::min<std::uint64_t>(candidate->support, 31);
    const auto closeness =
        static_cast<std::uint64_t>(kClueSteps - static_cast<int>(candidate->step));
    return std::uint64_t{1} << 63 | support << 58 | closeness << kCountBits | count;
}

void ClueCandidates::Offer(const std::string& word, const ClueCandidate& candidate) {
    const auto [at, added] = words.emplace(word, candidate);
    if (added)
        return;
    ClueCandidate& held = at->second;
    if (candidate.support > held.support ||
        (candidate.support == held.support && candidate.step < held.step))
        held = candidate;
}

std::vector<std::string> ClueWords(std::string_view clue, bool folded,
                                   std::vector<bool>* capitalised) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < clue.size() && words.size() < kMostClueWords) {
        while (at < clue.size() && !IsWordByte(static_cast<unsigned char>(clue[at])))
            ++at;
        std::size_t end = at;
        // An apostrophe or hyphen between letters stays in the word ("auto's").
        while (end < clue.size() &&
               (IsWordByte(static_cast<unsigned char>(clue[end])) ||
                ((clue[end] == '\'' || clue[end] == '-') && end + 1 < clue.size() &&
                 IsWordByte(static_cast<unsigned char>(clue[end + 1])) && end > at)))
            ++end;
        if (end > at) {
            std::string word(clue.substr(at, end - at));
            if (capitalised != nullptr) {
                std::string upper = word.substr(0, 1);
                UpperCaseCp1252(upper);
                capitalised->push_back(upper[0] == word[0]);
            }
            UpperCaseCp1252(word);
            if (folded)
                FoldAccents(word);
            words.push_back(std::move(word));
        }
        at = end;
    }
    return words;
}

ClueCandidates LookUpClue(const ClueTable& table, std::string_view clue, std::uint32_t steps) {
    std::vector<bool> capitalised;
    const std::vector<std::string> words = ClueWords(clue, table.Folded(), &capitalised);
    Reach reach(table, steps);
    const bool compounds = (steps >> static_cast<int>(ClueStep::Compound) & 1) != 0;
    std::uint32_t plurals = 0;
    const std::size_t n = words.size();
    std::unordered_set<std::string> looked;
    for (std::size_t length = n; length >= 1; --length) {
        for (std::size_t first = 0; first + length <= n; ++first) {
            if (length > 3 && length != n)
                continue;  // runs of two and three words, and the whole clue
            std::string phrase = words[first];
            for (std::size_t i = first + 1; i < first + length; ++i)
                phrase += ' ' + words[i];
            if ((length == 1 && IsSmallWord(phrase)) || !looked.insert(phrase).second)
                continue;
            const std::uint32_t mask = ((std::uint32_t{1} << length) - 1) << first;
            bool plural = false;
            reach.FromSynsets(SensesOf(table, phrase, length == 1, compounds, plural), mask);
            if (plural)
                plurals |= mask;
            if (length == 2)  // "huis" and "deur": HUISDEUR
                reach.Offer(words[first] + words[first + 1], ClueStep::Compound, mask, false);
        }
    }
    // Initials of two words or more: the clue spells out what they stand
    // for. Only of capitalised words, as a name is written, are they lines
    // of their own; else they order what the set holds.
    for (std::size_t first = 0; first + 1 < n; ++first) {
        std::string initials(1, words[first][0]);
        bool named = capitalised[first];
        for (std::size_t last = first + 1; last < n; ++last) {
            if (IsSmallWord(words[last]))
                continue;
            initials += words[last][0];
            named = named && capitalised[last];
            const std::uint32_t mask = ((std::uint32_t{2} << last) - 1) & ~((1u << first) - 1);
            reach.Offer(initials, ClueStep::Shortening, mask, named);
        }
    }
    const bool asksName = std::any_of(words.begin(), words.end(), [](const std::string& word) {
        return word.ends_with("NAAM") || word.ends_with("NAMEN");
    });
    if (asksName && (steps >> static_cast<int>(ClueStep::Name) & 1) != 0)
        for (std::uint32_t w = 0; w < table.WordCount(); ++w)
            if ((table.Flags(w) & kClueName) != 0)
                reach.Offer(std::string(table.Word(w)), ClueStep::Name, 0, false);
    ClueCandidates candidates = reach.Take(plurals);
    for (const std::string& word : words) {
        candidates.Remove(word);
        for (const std::string& form : BareForms(word))
            candidates.Remove(form);
    }
    return candidates;
}

}  // namespace lexikorn
