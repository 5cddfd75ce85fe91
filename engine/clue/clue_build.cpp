// SPDX-License-Identifier: GPL-3.0-or-later
#include "clue/clue_build.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "pattern/search_request.h"
#include "rank/count_table.h"
#include "scan/word_file.h"
#include "text/case_fold.h"
#include "text/cp1252.h"
#include "text/file_text.h"
#include "text/system_error_text.h"

namespace lexikorn {

namespace {

// WordNet's synsets named by offset and part of speech (0 noun, 1 verb,
// 2 adjective, 3 adverb).
std::uint64_t SynsetKey(std::uint64_t offset, int pos) {
    return offset * 4 + static_cast<std::uint64_t>(pos);
}

int PosIndex(char pos) {
    switch (pos) {
        case 'n':
            return 0;
        case 'v':
            return 1;
        case 'a':
        case 's':
            return 2;
        case 'r':
            return 3;
        default:
            return -1;
    }
}

// The synsets that mark a lemma as a shortening by their usage domain.
constexpr std::uint64_t kAbbreviationSynset = 7091587;
constexpr std::uint64_t kAcronymSynset = 7091902;

struct RawSynset {
    std::vector<std::string> lemmas;  // as WordNet writes them
    std::vector<std::pair<std::uint64_t, ClueLink>> links;
    bool shortening = false;
};

std::optional<ClueLink> LinkOf(std::string_view symbol) {
    if (symbol == "@" || symbol == "@i")
        return ClueLink::Broader;
    if (symbol == "~" || symbol == "~i")
        return ClueLink::Narrower;
    if (symbol == "&" || symbol == "^" || symbol == "$")
        return ClueLink::Similar;
    if (symbol == "+" || symbol == "\\" || symbol == "<" || symbol == "=")
        return ClueLink::Derived;
    if (symbol == "%p" || symbol == "%m" || symbol == "%s")
        return ClueLink::Part;
    if (symbol == "#p" || symbol == "#m" || symbol == "#s")
        return ClueLink::Whole;
    if (symbol == "!")
        return ClueLink::Opposite;
    return std::nullopt;
}

std::vector<std::string_view> Split(std::string_view line, char by) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t end = line.find(by, at);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > at)
            parts.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// One synset line of a WordNet data file; false when it is not one.
bool ParseDataLine(std::string_view line, std::uint64_t& key, RawSynset& synset) {
    const std::vector<std::string_view> f = Split(line, ' ');
    std::uint64_t offset = 0;
    std::size_t lemmaCount = 0;
    if (f.size() < 4 || f[2].size() != 1 || !ReadNumber(f[0], offset) ||
        !ReadNumber(f[3], lemmaCount, 16) || PosIndex(f[2][0]) < 0)
        return false;
    key = SynsetKey(offset, PosIndex(f[2][0]));
    std::size_t at = 4;
    for (std::size_t i = 0; i < lemmaCount && at + 1 < f.size(); ++i, at += 2) {
        std::string_view lemma = f[at];
        if (const std::size_t marker = lemma.find('('); marker != std::string_view::npos)
            lemma = lemma.substr(0, marker);  // "galore(ip)": where an adjective stands
        synset.lemmas.emplace_back(lemma);
    }
    std::size_t pointers = 0;
    if (at >= f.size() || !ReadNumber(f[at], pointers))
        return false;
    ++at;
    for (std::size_t i = 0; i < pointers && at + 3 < f.size(); ++i, at += 4) {
        std::uint64_t target = 0;
        if (f[at + 2].size() != 1 || !ReadNumber(f[at + 1], target) || PosIndex(f[at + 2][0]) < 0)
            continue;
        if (f[at] == ";u" && (target == kAbbreviationSynset || target == kAcronymSynset))
            synset.shortening = true;
        if (const std::optional<ClueLink> link = LinkOf(f[at]))
            synset.links.emplace_back(SynsetKey(target, PosIndex(f[at + 2][0])), *link);
    }
    return true;
}

bool ReadText(const std::string& path, std::string& text, std::string& error) {
    std::size_t size = 0;
    int code = 0;
    if (const std::shared_ptr<const char> bytes =
            LoadWholeFile(path, CountFileMemory::Read, size, code)) {
        text.assign(bytes.get(), size);
        return true;
    }
    error = "kan " + path + " niet lezen: " +
            (code == kNotRegularFile ? std::string("geen gewoon bestand") : SystemErrorText(code));
    return false;
}

// Each line of `text`, without a CR before its LF.
template <class Take>
void EachLine(std::string_view text, Take take) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        take(line);
        at = end + 1;
    }
}

// The entries of a set, read from its word files.
std::unordered_set<std::string> SetEntries(const std::string& base) {
    std::unordered_set<std::string> entries;
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        WordFileReader reader;
        if (!reader.Open(WordFileName(base, length)))
            continue;
        std::string_view word;
        while (reader.NextLine(word))
            if (!word.empty())
                entries.emplace(word);
    }
    return entries;
}

// Whether the set's entries have their accents folded: its marker says so,
// or, without one, no entry holds a letter that folding would change.
bool SetIsFolded(const std::string& base, const std::unordered_set<std::string>& entries) {
    std::string marker;
    if (std::string unread; ReadText(base + ".folded", marker, unread))
        return marker.find("--fold-accents") != std::string::npos;
    for (const std::string& entry : entries) {
        std::string folded = entry;
        FoldAccents(folded);
        if (folded != entry)
            return false;
    }
    return true;
}

// A lemma as the set would hold it; empty when Windows-1252 lacks a letter.
std::string AsEntry(std::string_view lemma, bool folded) {
    std::string spaced(lemma);
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    std::optional<std::string> text = Utf8ToCp1252(spaced);
    if (!text || text->empty() || text->find_first_of("\t\r\n") != std::string::npos)
        return {};
    UpperCaseCp1252(*text);
    if (folded)
        FoldAccents(*text);
    return *text;
}

// Whether the English `lemma` of `synset` is a shortening: its synset says
// so, it spells the initials of another of its lemmas ("dj" of
// "disk_jockey"), or it is a short word written with capitals ("DNA", "Hf").
bool IsShortening(const std::string& lemma, const RawSynset& synset) {
    if (lemma.size() > 6)
        return false;
    std::size_t capitals = 0;
    for (const char c : lemma)
        capitals += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
    if (capitals >= 2 || (capitals == 1 && lemma.size() <= 3))
        return true;
    for (const std::string& other : synset.lemmas) {
        if (other.size() <= lemma.size())
            continue;
        if (synset.shortening)
            return true;
        std::string initials;
        for (const std::string_view part : Split(other, '_'))
            initials += static_cast<char>(std::tolower(static_cast<unsigned char>(part[0])));
        std::string lower = lemma;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (initials.size() >= 2 && initials == lower)
            return true;
    }
    return false;
}

bool PlainEnglish(std::string_view word) {
    return word.size() >= 2 && std::all_of(word.begin(), word.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

struct Builder {
    bool folded = false;
    const std::unordered_set<std::string>* entries = nullptr;
    const std::unordered_set<std::string>* names = nullptr;
    std::map<std::string, ClueData::Word> words;  // sorted as the file wants them
    std::vector<std::vector<std::string>> members, english;

    ClueData::Word& Add(const std::string& word, std::uint32_t flags) {
        ClueData::Word& entry = words[word];
        entry.flags |= flags;
        if (entries->contains(word))
            entry.flags |= kClueInSet;
        if (names != nullptr && names->contains(word) && (entry.flags & kClueInSet) != 0)
            entry.flags |= kClueName;
        return entry;
    }
};

bool ReadWordNet(const std::string& folder, std::vector<RawSynset>& synsets,
                 std::unordered_map<std::uint64_t, std::uint32_t>& index, ClueBuildReport& report,
                 std::string& error) {
    for (const char* part : {"noun", "verb", "adj", "adv"}) {
        std::string text;
        if (!ReadText(folder + "/data." + part, text, error))
            return false;
        EachLine(text, [&](std::string_view line) {
            if (line.empty() || line[0] == ' ')
                return;  // the licence at the head of the file
            std::uint64_t key = 0;
            RawSynset synset;
            if (!ParseDataLine(line, key, synset) || index.contains(key)) {
                ++report.skippedLines;
                return;
            }
            index.emplace(key, static_cast<std::uint32_t>(synsets.size()));
            synsets.push_back(std::move(synset));
        });
    }
    if (synsets.empty()) {
        error = "geen synsets in " + folder + "/data.noun enz.";
        return false;
    }
    return true;
}

bool ReadDutch(const std::string& path,
               const std::unordered_map<std::uint64_t, std::uint32_t>& index, Builder& builder,
               ClueBuildReport& report, std::string& error) {
    std::string text;
    if (!ReadText(path, text, error))
        return false;
    EachLine(text, [&](std::string_view line) {
        if (line.empty() || line[0] == '#')
            return;
        const std::vector<std::string_view> f = Split(line, '\t');
        std::uint64_t offset = 0;
        const std::size_t dash = f.empty() ? std::string_view::npos : f[0].find('-');
        if (f.size() != 3 || f[1] != "nld:lemma" || dash == std::string_view::npos ||
            dash + 2 != f[0].size() || !ReadNumber(f[0].substr(0, dash), offset) ||
            PosIndex(f[0].back()) < 0) {
            ++report.skippedLines;
            return;
        }
        const auto found = index.find(SynsetKey(offset, PosIndex(f[0].back())));
        const std::string word = AsEntry(f[2], builder.folded);
        if (found == index.end() || word.empty())
            return;
        std::vector<std::uint32_t>& senses = builder.Add(word, 0).senses;
        if (std::find(senses.begin(), senses.end(), found->second) == senses.end())
            senses.push_back(found->second);
        std::vector<std::string>& synsetMembers = builder.members[found->second];
        if (std::find(synsetMembers.begin(), synsetMembers.end(), word) == synsetMembers.end())
            synsetMembers.push_back(word);
    });
    return true;
}

}  // namespace

bool ReadClueData(const std::string& base, const ClueSources& sources, ClueData& data,
                  ClueBuildReport& report, std::string& error) {
    report = ClueBuildReport{};
    const std::unordered_set<std::string> entries = SetEntries(base);
    if (entries.empty()) {
        error = "de woordenlijst " + base + " heeft geen woorden (" + WordFileName(base, 2) +
                " enz. ontbreken of zijn leeg)";
        return false;
    }
    std::unordered_set<std::string> names;
    if (!sources.namesBase.empty())
        names = SetEntries(sources.namesBase);
    Builder builder;
    builder.folded = SetIsFolded(base, entries);
    builder.entries = &entries;
    builder.names = sources.namesBase.empty() ? nullptr : &names;

    std::vector<RawSynset> raw;
    std::unordered_map<std::uint64_t, std::uint32_t> index;
    if (!ReadWordNet(sources.wordnetFolder, raw, index, report, error))
        return false;
    builder.members.resize(raw.size());
    builder.english.resize(raw.size());
    for (const std::string& path : sources.dutchTables)
        if (!ReadDutch(path, index, builder, report, error))
            return false;
    report.dutchLemmas = builder.words.size();
    for (std::size_t s = 0; s < raw.size(); ++s) {
        for (const std::string& lemma : raw[s].lemmas) {
            const std::string word = AsEntry(lemma, builder.folded);
            if (!PlainEnglish(word))
                continue;
            builder.Add(word,
                        kClueEnglish |
                            (IsShortening(lemma, raw[s]) ? std::uint32_t{kClueAbbreviation} : 0u));
            builder.english[s].push_back(word);
        }
    }
    for (const std::string& name : names)
        if (entries.contains(name))
            builder.Add(name, 0);

    data = ClueData{};
    data.folded = builder.folded;
    std::unordered_map<std::string, std::uint32_t> number;
    for (auto& [text, word] : builder.words) {
        number.emplace(text, static_cast<std::uint32_t>(data.words.size()));
        word.text = text;
        report.inSet += (word.flags & kClueInSet) != 0 ? 1 : 0;
        report.names += (word.flags & kClueName) != 0 ? 1 : 0;
        data.words.push_back(std::move(word));
    }
    data.synsets.resize(raw.size());
    for (std::size_t s = 0; s < raw.size(); ++s) {
        ClueData::Synset& synset = data.synsets[s];
        for (const std::string& word : builder.members[s])
            synset.members.push_back(number.at(word));
        for (const std::string& word : builder.english[s])
            synset.english.push_back(number.at(word));
        for (const auto& [target, link] : raw[s].links) {
            const auto found = index.find(target);
            if (found != index.end())
                synset.relations.push_back(found->second << 4 | static_cast<std::uint32_t>(link));
        }
    }
    report.synsets = raw.size();
    return true;
}

bool MakeClueFile(const std::string& base, const ClueSources& sources, ClueBuildReport& report,
                  std::string& error) {
    ClueData data;
    return ReadClueData(base, sources, data, report, error) && WriteClueFile(base, data, error);
}

}  // namespace lexikorn
