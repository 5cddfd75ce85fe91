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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "import.h"
#include "pattern/search_request.h"
#include "rank/count_table.h"
#include "scan/word_file.h"
#include "set_lock.h"
#include "text/cp1252.h"
#include "text/system_error_text.h"

namespace lexikorn {

namespace {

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

namespace {

// Opens the lexicon: a regular file or a pipe (counts <(zcat lex.gz) BASE);
// a folder or a device is refused before a byte is read (/dev/zero would
// never end).
int OpenLexicon(const std::string& lexicon, std::string& error) {
    struct stat status {};
    if (::stat(lexicon.c_str(), &status) != 0) {
        error = "kan " + lexicon + " niet lezen: " + SystemErrorText(errno);
        return -1;
    }
    if (S_ISDIR(status.st_mode)) {
        error = "kan " + lexicon + " niet lezen: het is een map";
        return -1;
    }
    if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
        error = "kan " + lexicon + " niet lezen: geen gewoon bestand of pijp (een apparaat?)";
        return -1;
    }
    const int fd = ::open(lexicon.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        error = "kan " + lexicon + " niet lezen: " + SystemErrorText(errno);
    return fd;
}

// Takes one lexicon line (without its LF): its count goes to its word's
// entry when the set has it. `cut`: the line went on past what was held.
void TakeLexiconLine(std::string_view text, bool cut, bool folded,
                     std::unordered_map<std::string, std::uint64_t>& counts, CountsReport& report) {
    ++report.lexiconLines;
    if (!cut && !text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    std::uint64_t count = 0;
    std::string_view word;
    // Of a cut line only a word that ended before the cut is whole.
    if (!SplitCountAndWord(text, count, word) ||
        (cut && word.data() + word.size() == text.data() + text.size())) {
        if (!text.empty())
            ++report.badLines;
        return;
    }
    std::optional<std::string> form = Utf8ToCp1252(word);
    if (!form)
        return;
    UpperCaseCp1252(*form);
    if (folded)
        FoldAccents(*form);
    const auto found = counts.find(*form);
    if (found == counts.end())
        return;
    ++report.formsUsed;
    std::uint64_t& sum = found->second;
    sum = sum > UINT64_MAX - count ? UINT64_MAX : sum + count;
}

}  // namespace

bool AddLexiconCounts(const std::string& lexicon, bool folded,
                      std::unordered_map<std::string, std::uint64_t>& counts,
                      CountsReport& report) {
    const int in = OpenLexicon(lexicon, report.error);
    if (in < 0)
        return false;
    // A line holds a count, a word and tags: what passes this is passed
    // over unheld (endless input without a line end needs no memory).
    constexpr std::size_t kMaxHeld = 4096;
    std::string line;
    bool cut = false;
    bool start = true;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(in, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            report.error = "kan " + lexicon + " niet lezen: " + SystemErrorText(errno);
            ::close(in);
            return false;
        }
        if (got == 0)
            break;
        std::string_view data(block, static_cast<std::size_t>(got));
        if (start) {
            start = false;
            if (const char* encoding = ForeignByteOrderMark(data)) {
                report.error = std::string(encoding) + ": zet het lexicon eerst om naar UTF-8 (" +
                               lexicon + ", bijvoorbeeld met iconv -f " + encoding +
                               " -t UTF-8); er is niets geschreven";
                ::close(in);
                return false;
            }
            if (data.starts_with("\xEF\xBB\xBF"))
                data.remove_prefix(3);
        }
        while (!data.empty()) {
            const std::size_t newline = data.find('\n');
            const std::string_view piece = data.substr(0, newline);
            const std::size_t room = kMaxHeld - line.size();
            line.append(piece.substr(0, room));
            cut = cut || piece.size() > room;
            if (newline == std::string_view::npos)
                break;
            TakeLexiconLine(line, cut, folded, counts, report);
            line.clear();
            cut = false;
            data.remove_prefix(newline + 1);
        }
    }
    ::close(in);
    if (!line.empty())
        TakeLexiconLine(line, cut, folded, counts, report);
    if (report.formsUsed == 0) {
        report.error = lexicon +
                       " gaf geen enkele telling voor een woord van de set (is het een lijst van "
                       "regels 'AANTAL WOORD ...' in UTF-8?); er is niets geschreven";
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, std::uint64_t>> CountedWords(
    const std::unordered_map<std::string, std::uint64_t>& counts) {
    std::vector<std::pair<std::string, std::uint64_t>> kept;
    for (const auto& [word, count] : counts) {
        if (count > 0)
            kept.emplace_back(word, count);
    }
    return kept;
}

namespace {

// The entries of the set, each with a count of 0; false when no word file of
// it can be read.
bool ReadSetEntries(const std::string& base, std::optional<bool> foldAccents,
                    std::unordered_map<std::string, std::uint64_t>& counts, CountsReport& report) {
    bool anyFile = false;
    bool changesWhenFolded = false;
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        WordFileReader reader;
        if (!reader.Open(WordFileName(base, length)))
            continue;
        anyFile = true;
        std::string_view word;
        while (reader.NextLine(word)) {
            if (word.empty())
                continue;
            const auto [at, added] = counts.try_emplace(std::string(word), 0);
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
        return false;
    }
    report.entries = static_cast<std::int64_t>(counts.size());
    report.folded = foldAccents.value_or(!changesWhenFolded);
    return true;
}

}  // namespace

CountsReport MakeCountFile(const std::string& lexicon, const std::string& base,
                           std::optional<bool> foldAccents,
                           const std::function<void(const std::string&)>& onWait) {
    CountsReport report;
    if (base.empty() || base.size() > static_cast<std::size_t>(kMaxBasePathChars)) {
        report.error = "BASIS is leeg of langer dan 259 tekens";
        return report;
    }
    // A set that is not there has no lock file to make either.
    bool anyFile = false;
    for (int length = kMinWordLength; length <= kMaxWordLength && !anyFile; ++length)
        anyFile = WordFileSize(WordFileName(base, length)) >= 0;
    if (!anyFile) {
        report.error = "geen enkel woordbestand van " + base + " kan worden gelezen (" +
                       WordFileName(base, kMinWordLength) + " ...)";
        return report;
    }
    // An import of the set waits while the counts are made, and the counts
    // wait for an import: the words counted are the words stamped.
    SetLock lock;
    if (!lock.Acquire(base, onWait, report.error))
        return report;
    RemoveStaleTemporaries(std::filesystem::path(base).parent_path(), {CountFileName(base)});
    const std::vector<WordFileStamp> stamps = StampWordFiles(base);
    std::unordered_map<std::string, std::uint64_t> counts;
    if (!ReadSetEntries(base, foldAccents, counts, report) ||
        !AddLexiconCounts(lexicon, report.folded, counts, report))
        return report;
    std::vector<std::pair<std::string, std::uint64_t>> kept = CountedWords(counts);
    report.counted = static_cast<std::int64_t>(kept.size());
    if (!WriteCountFile(base, std::move(kept), stamps, report.error))
        return report;
    // Another program (not an import: that waits for the lock) may have
    // changed a word file meanwhile; the count file then does not fit the
    // set, which loading would notice, but say so now.
    if (StampWordFiles(base) != stamps) {
        report.error = "de woordbestanden van " + base +
                       " veranderden terwijl de tellingen gemaakt werden; maak ze opnieuw";
        return report;
    }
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
