// SPDX-License-Identifier: GPL-3.0-or-later
#include "counts.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "import.h"
#include "pattern/search_request.h"
#include "rank/count_table.h"
#include "scan/word_file.h"
#include "text/cp1252.h"
#include "text/system_error_text.h"

namespace lexikorn {

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The first two blank-separated fields of `line`.
bool SplitCountAndWord(std::string_view line, std::uint64_t& count, std::string_view& word) {
    // Both helpers stop at the end of the line, so a missing field shows up as one whose start
    // equals its end.
    auto skipBlanks = [&](std::size_t at) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        return at;
    };
    auto fieldEnd = [&](std::size_t at) {
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        return at;
    };
    // For "12 de N" the fields are 0 to 2 and 3 to 5, giving 12 and "de"; the rest is ignored.
    const std::size_t countStart = skipBlanks(0);
    const std::size_t countEnd = fieldEnd(countStart);
    const std::size_t wordStart = skipBlanks(countEnd);
    const std::size_t wordEnd = fieldEnd(wordStart);
    if (countEnd == countStart || wordEnd == wordStart)
        return false;
    const auto [end, ec] = std::from_chars(line.data() + countStart, line.data() + countEnd, count);
    // The number must fill its whole field: "12.5" stops at the point, "-5" does not fit an
    // unsigned type and a count beyond 64 bits overflows, so all three are refused.
    if (ec != std::errc{} || end != line.data() + countEnd)
        return false;
    word = line.substr(wordStart, wordEnd - wordStart);
    return true;
}

}  // namespace

// Opens the file and closes it again at once; MakeCountFile opens it anew for the reading itself.
bool LexiconReadable(const std::string& lexicon, std::string& error) {
    const FilePtr file(std::fopen(lexicon.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = "kan " + lexicon + " niet lezen: " + SystemErrorText(errno);
        return false;
    }
    return true;
}

// Loads the whole set into a map first, then streams the lexicon against it. That order is needed
// because the entries themselves may decide whether accents are folded, and this must be known
// before the first lexicon line is looked up. Every early return leaves `ok` false with a message
// in `error`.
CountsReport MakeCountFile(const std::string& lexicon, const std::string& base,
                           std::optional<bool> foldAccents) {
    CountsReport report;
    if (base.empty() || base.size() > static_cast<std::size_t>(kMaxBasePathChars)) {
        report.error = "BASIS is leeg of langer dan 259 tekens";
        return report;
    }
    // The entries of the set, each with the sum of its forms' counts.
    std::unordered_map<std::string, std::uint64_t> counts;
    bool anyFile = false;
    bool changesWhenFolded = false;
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        WordFileReader reader;
        // A set need not have a file for every length; it is refused only when none can be opened.
        if (!reader.Open(WordFileName(base, length)))
            continue;
        anyFile = true;
        std::string_view word;
        while (reader.NextLine(word)) {
            if (word.empty())
                continue;
            // An entry that occurs twice keeps one key, so `entries` counts distinct words.
            const auto [at, added] = counts.try_emplace(std::string(word), 0);
            // One entry that folding would change settles the question, so the test then stops.
            // "ÉÉN" folds to "EEN" and marks the set as not folded. When the caller has said how
            // the set was made, the test is skipped.
            if (added && !foldAccents && !changesWhenFolded) {
                std::string folded = at->first;
                FoldAccents(folded);
                changesWhenFolded = folded != at->first;
            }
        }
    }
    if (!anyFile) {
        report.error = "geen enkel woordbestand van " + base + " kan worden gelezen (" +
                       WordFileName(base, kMinWordLength) + " ...)";
        return report;
    }
    report.entries = static_cast<std::int64_t>(counts.size());
    report.folded = foldAccents.value_or(!changesWhenFolded);

    const FilePtr in(std::fopen(lexicon.c_str(), "rb"), &std::fclose);
    if (!in) {
        report.error = "kan " + lexicon + " niet lezen: " + SystemErrorText(errno);
        return report;
    }
    // Holds the start of a line that runs on into the next block, so no line is cut where a block
    // ends.
    std::string line;
    std::string form;
    char block[65536];
    auto takeLine = [&] {
        ++report.lexiconLines;
        std::string_view text(line);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        std::uint64_t count = 0;
        std::string_view word;
        if (!SplitCountAndWord(text, count, word)) {
            // An empty line counts as read but not as bad.
            if (!text.empty())
                ++report.badLines;
            return;
        }
        // A word that Windows-1252 cannot write is passed over and not counted as bad, since the
        // line itself was readable.
        std::optional<std::string> converted = Utf8ToCp1252(word);
        if (!converted)
            return;
        form = std::move(*converted);
        // Capitals come first, because FoldAccents maps accented capitals and leaves é as it is:
        // "één" becomes "ÉÉN" and only then "EEN".
        UpperCaseCp1252(form);
        if (report.folded)
            FoldAccents(form);
        // A lookup that never inserts: the map must keep holding just the entries of the set, as
        // its size was already reported.
        const auto found = counts.find(form);
        if (found == counts.end())
            return;
        ++report.formsUsed;
        std::uint64_t& sum = found->second;
        // The sum stays at the largest value instead of wrapping round to a small one: with
        // UINT64_MAX - 10 in hand, adding 20 gives UINT64_MAX.
        sum = sum > UINT64_MAX - count ? UINT64_MAX : sum + count;
    };
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, in.get());
        // Zero bytes means the end of the file or a read error; ferror tells them apart after the
        // loop.
        if (got == 0)
            break;
        std::string_view data(block, got);
        while (!data.empty()) {
            const std::size_t newline = data.find('\n');
            if (newline == std::string_view::npos) {
                line.append(data);
                break;
            }
            line.append(data.substr(0, newline));
            takeLine();
            line.clear();
            data.remove_prefix(newline + 1);
        }
    }
    // Checked before the last line is taken, so a line cut short by a failed read is not counted
    // and no count file is written.
    if (std::ferror(in.get()) != 0) {
        report.error = "kan " + lexicon + " niet lezen: " + SystemErrorText(errno);
        return report;
    }
    // The last line may lack its newline.
    if (!line.empty())
        takeLine();
    // Stops before WriteCountFile, so a wrong lexicon does not reach the writing step.
    if (report.formsUsed == 0) {
        report.error = lexicon + " gaf geen enkele telling voor een woord van " + base +
                       " (is het een lijst van regels 'AANTAL WOORD ...'?); er is niets geschreven";
        return report;
    }

    std::vector<std::pair<std::string, std::uint64_t>> kept;
    for (auto& [word, count] : counts) {
        // Entries that no form matched, or whose counts were all 0, are left out, so `counted` may
        // be smaller than `entries`.
        if (count > 0)
            kept.emplace_back(word, count);
    }
    report.counted = static_cast<std::int64_t>(kept.size());
    if (!WriteCountFile(base, std::move(kept), report.error))
        return report;
    report.ok = true;
    return report;
}

std::string FormatCountsSummary(const CountsReport& report, const std::string& base) {
    char text[1024];
    // A report without entries would divide by zero. With 250 of 1000 entries counted the share is
    // 25.0.
    const double share = report.entries == 0 ? 0.0
                                             : 100.0 * static_cast<double>(report.counted) /
                                                   static_cast<double>(report.entries);
    std::snprintf(
        text, sizeof text,
        "%s: %lld van de %lld woorden met een telling (%.1f%%)%s\n"
        "Lexiconregels gelezen: %lld, gebruikt: %lld, onleesbaar: %lld\n",
        CountFileName(base).c_str(), static_cast<long long>(report.counted),
        static_cast<long long>(report.entries), share, report.folded ? ", accenten gevouwen" : "",
        static_cast<long long>(report.lexiconLines), static_cast<long long>(report.formsUsed),
        static_cast<long long>(report.badLines));
    return text;
}

}  // namespace lexikorn
