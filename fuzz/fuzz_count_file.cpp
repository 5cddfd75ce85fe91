// SPDX-License-Identifier: GPL-3.0-or-later
// The count-file loader on damaged and hostile files. The low two bits of the
// first byte choose how the rest becomes a count file:
//   0  the bytes as they are: the head's checks and the refusals;
//   1  the same with the checksum on the INDEX line made to fit, so that an
//      index holding anything at all is used;
//   2  word lines under a head of the first version, which is read line by
//      line and gets its index from the loader;
//   3  words ("WORD" or "WORD<TAB>COUNT", one a line, up to a NUL byte)
//      written by the program's own writer beside a tiny word-file set, then
//      changed by the edits that follow the NUL (four bytes each, on slots
//      that hold real tags and on the word lines), the checksum made to fit
//      and the file loaded from disk.
// The top four bits all set add a ranking long enough to switch to the table of the most
// common words. A table that loads must give every word 0 or the count on
// one of that word's own lines, as a plain reading of the lines finds them;
// a file that the loader checked line by line, or that the writer made and
// nothing changed, must give every word its count.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rank/count_table.h"
#include "rank/ranked_search.h"

using namespace lexikorn;

namespace {

[[noreturn]] void Fail(const char* what, std::string_view word, std::uint64_t count) {
    std::fprintf(stderr, "%s: word \"", what);
    for (const char c : word) {
        if (c >= 0x20 && c < 0x7F)
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(c));
    }
    std::fprintf(stderr, "\" count %llu\n", static_cast<unsigned long long>(count));
    std::abort();
}

// The word lines of a file the loader took, read plainly: after the head
// (20 lines, 21 with an INDEX line) up to the EINDE line, which ends the
// text of the first version and stands just before the index of the second.
struct WordLines {
    std::map<std::string, std::set<std::uint64_t>, std::less<>> counts;
    std::vector<std::string> words;     // each line's word, in file order
    std::vector<std::string> rawLines;  // each line without its LF
    bool clean = true;                  // every line WORD<TAB>COUNT, count >= 1, each word once
};

std::optional<std::uint64_t> Decimal(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

WordLines ReadWordLines(std::string_view file) {
    WordLines read;
    std::size_t at = 0;
    std::vector<std::string_view> head;
    // The second version and later carry an INDEX line and an index.
    const bool second = !file.starts_with("LEXIKORN-TELLINGEN 1\n");
    const std::size_t headLines = second ? 21 : 20;
    while (head.size() < headLines) {
        const std::size_t newline = file.find('\n', at);
        if (newline == std::string_view::npos)
            Fail("a loaded file without its head", "", 0);
        head.push_back(file.substr(at, newline - at));
        at = newline + 1;
    }
    std::size_t end = file.size() - 6;
    if (second) {
        // INDEX BITS AT SUM
        std::string_view index = head.back();
        index.remove_prefix(6);
        index.remove_prefix(index.find(' ') + 1);
        const std::optional<std::uint64_t> indexAt = Decimal(index.substr(0, index.find(' ')));
        if (!indexAt || *indexAt < 6 || *indexAt > file.size())
            Fail("a loaded file with an INDEX line out of its bounds", head.back(), 0);
        end = *indexAt - 6;
    }
    if (end < at || file.substr(end, 6) != "EINDE\n")
        Fail("a loaded file without EINDE before its index", "", end);
    while (at < end) {
        const std::size_t newline = file.find('\n', at);
        if (newline >= end)
            break;  // no line: it runs into EINDE
        const std::string_view line = file.substr(at, newline - at);
        at = newline + 1;
        read.rawLines.emplace_back(line);
        const std::size_t tab = line.find('\t');
        const std::string word(line.substr(0, tab));
        const std::optional<std::uint64_t> count =
            tab == std::string_view::npos ? std::nullopt : Decimal(line.substr(tab + 1));
        if (!count || *count == 0 || word.empty() || read.counts.contains(word))
            read.clean = false;
        read.words.push_back(word);
        auto& counts = read.counts[word];
        if (count)
            counts.insert(*count);
    }
    return read;
}

bool OwnCount(const WordLines& lines, std::string_view word, std::uint64_t count) {
    if (count == 0)
        return true;
    const auto found = lines.counts.find(word);
    return found != lines.counts.end() && found->second.contains(count);
}

// The one count of a word on exactly one well-formed line; nullopt otherwise.
std::optional<std::uint64_t> OnlyCount(const WordLines& lines, std::string_view word) {
    if (std::count(lines.words.begin(), lines.words.end(), word) != 1)
        return std::nullopt;
    const auto& counts = lines.counts.find(word)->second;
    if (counts.size() != 1)
        return std::nullopt;
    return *counts.begin();
}

std::string Small(std::string_view word) {
    std::string small(word);
    for (char& c : small) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return small;
}

void PutSum(std::string& file, std::size_t sumAt) {
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx",
                  static_cast<unsigned long long>(CountFileSum(file, sumAt)));
    file.replace(sumAt, 16, sum, 16);
}

// Where the 16 digits of the INDEX line's checksum are, if it has them.
std::optional<std::size_t> SumAt(std::string_view file) {
    const std::size_t line = file.find("\nINDEX ");
    if (line == std::string_view::npos)
        return std::nullopt;
    std::size_t at = line + 7;
    for (int field = 0; field < 2; ++field) {
        const std::size_t blank = file.find_first_of(" \n", at);
        if (blank == std::string_view::npos || file[blank] != ' ')
            return std::nullopt;
        at = blank + 1;
    }
    const std::size_t end = file.find_first_of(" \n", at);
    if (end == std::string_view::npos || end - at != 16)
        return std::nullopt;
    return at;
}

std::string FirstVersionFile(std::string_view body) {
    std::string file = "LEXIKORN-TELLINGEN 1\n";
    for (int length = 2; length <= 19; ++length) {
        char line[64];
        std::snprintf(line, sizeof line, "BESTAND %02d -1 0000000000000000 -1\n", length);
        file += line;
    }
    std::string lines(body);
    if (!lines.empty() && lines.back() != '\n')
        lines += '\n';
    file += "WOORDEN " + std::to_string(std::count(lines.begin(), lines.end(), '\n')) + "\n";
    return file + lines + "EINDE\n";
}

// A folder with a tiny word-file set, made once for the whole run and
// removed at its end (the name outlives static destruction for that).
const std::string& SetBase() {
    static const std::string& base = *new std::string([] {
        // In memory where there is such a folder: the writer syncs its file.
        char folder[] = "/dev/shm/fuzz-count-file-XXXXXX";
        char other[] = "/tmp/fuzz-count-file-XXXXXX";
        const char* dir = ::mkdtemp(folder);
        if (dir == nullptr && (dir = ::mkdtemp(other)) == nullptr)
            std::abort();
        const std::string made = std::string(dir) + "/SET";
        const std::pair<const char*, const char*> files[] = {{"04.DOC", "BAAN\r\nBOOM\r\nBOOT\r\n"},
                                                             {"05.DOC", "BOTER\r\n"}};
        for (const auto& [suffix, text] : files) {
            std::FILE* out = std::fopen((made + suffix).c_str(), "wb");
            if (out == nullptr || std::fputs(text, out) < 0 || std::fclose(out) != 0)
                std::abort();
        }
        std::atexit([] {
            for (const char* suffix : {"04.DOC", "05.DOC", "TEL.DAT"})
                std::remove((SetBase() + suffix).c_str());
            ::rmdir(SetBase().substr(0, SetBase().rfind('/')).c_str());
        });
        return made;
    }());
    return base;
}

std::uint64_t Little(const std::string& file, std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(file[at + i])) << (8 * i);
    return value;
}

void PutLittle(std::string& file, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        file[at + i] = static_cast<char>(value >> (8 * i));
}

// Mode 3: the writer's file for the words of `input`, edited by the rest.
// `edited` tells whether anything was changed after writing.
std::optional<std::string> WrittenFile(std::string_view input, std::vector<std::string>& lookups,
                                       bool& edited) {
    const std::size_t nul = input.find('\0');
    const std::string_view wordText = input.substr(0, nul);
    const std::string_view edits =
        nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    std::vector<std::pair<std::string, std::uint64_t>> counts;
    for (std::size_t at = 0; at <= wordText.size() && counts.size() < 64;) {
        const std::size_t newline = std::min(wordText.find('\n', at), wordText.size());
        std::string_view line = wordText.substr(at, newline - at);
        at = newline + 1;
        std::uint64_t count = counts.size() + 1;
        const std::size_t tab = line.rfind('\t');
        if (tab != std::string_view::npos) {
            if (const auto given = Decimal(line.substr(tab + 1))) {
                count = *given;
                line = line.substr(0, tab);
            }
        }
        lookups.emplace_back(line);
        counts.emplace_back(line, count);
    }
    std::string error;
    if (!WriteCountFile(SetBase(), counts, error))
        Fail("the writer failed", error, 0);
    std::FILE* in = std::fopen(CountFileName(SetBase()).c_str(), "rb");
    if (in == nullptr)
        std::abort();
    std::string file;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;)
        file.append(block, got);
    std::fclose(in);

    const std::optional<std::size_t> sumAt = SumAt(file);
    if (!sumAt)
        Fail("the writer wrote no checksum", "", 0);
    const std::size_t indexLine = file.find("\nINDEX ") + 7;
    const std::size_t indexAt =
        std::strtoull(file.c_str() + file.find(' ', indexLine) + 1, nullptr, 10);
    const std::size_t wordsAt = file.find('\n', indexLine) + 1;
    const std::size_t slots = (file.size() - indexAt) / 8;
    std::vector<std::size_t> taken;
    for (std::size_t slot = 0; slot < slots; ++slot) {
        if (Little(file, indexAt + slot * 8) != 0)
            taken.push_back(slot);
    }
    edited = false;
    for (std::size_t at = 0; at + 4 <= edits.size() && at < 64; at += 4) {
        const auto a = static_cast<unsigned char>(edits[at + 1]);
        const auto b = static_cast<unsigned char>(edits[at + 2]);
        const auto c = static_cast<unsigned char>(edits[at + 3]);
        const std::size_t any = indexAt + (b % slots) * 8;
        const std::size_t from = taken.empty() ? any : indexAt + taken[a % taken.size()] * 8;
        const std::size_t to = taken.empty() ? any : indexAt + taken[b % taken.size()] * 8;
        const std::uint64_t source = Little(file, from);
        switch (static_cast<unsigned char>(edits[at]) % 6) {
            case 0:  // a word's slot copied anywhere
                PutLittle(file, any, source);
                break;
            case 1:  // a slot pointed near another word's line
                PutLittle(file, to,
                          (Little(file, to) & 0xFFFFFFFF00000000ULL) |
                              ((source + static_cast<std::uint64_t>(static_cast<signed char>(c))) &
                               0xFFFFFFFFULL));
                break;
            case 2: {  // two slots swapped
                const std::uint64_t other = Little(file, any);
                PutLittle(file, any, source);
                PutLittle(file, from, other);
                break;
            }
            case 3:  // a slot emptied
                PutLittle(file, any, 0);
                break;
            case 4:  // another word's tag
                PutLittle(file, to,
                          (source & 0xFFFFFFFF00000000ULL) | (Little(file, to) & 0xFFFFFFFFULL));
                break;
            default:  // a byte of the word lines or of EINDE
                file[wordsAt + (a * 256 + b) % (indexAt - wordsAt)] = static_cast<char>(c);
                break;
        }
        edited = true;
    }
    PutSum(file, *sumAt);
    return file;
}

// Every count the table gives must be 0 or the count on one of the word's
// lines; where the file deserves trust, exactly the word's count.
void Check(const CountTable& table, const WordLines& lines, bool trusted,
           const std::vector<std::string>& extra, std::uint8_t choice) {
    std::vector<std::string> words = {
        "",      std::string(300, 'A'), "boom",    "BOOM",           "BOTER",
        "EINDE", "WOORDEN 3",           "BOOM\t7", "BOOM\t7\nBOTER", "LEXIKORN-TELLINGEN 3"};
    // A few of each kind: the runs stay fast.
    words.insert(words.end(), extra.begin(),
                 extra.begin() + std::min<std::size_t>(extra.size(), 16));
    for (std::size_t i = 0; i < lines.rawLines.size() && i < 16; ++i) {
        const std::string& word = lines.words[i];
        words.push_back(word);
        if (!word.empty()) {
            words.push_back(word.substr(1));
            words.push_back(word.substr(0, word.size() - 1));
        }
        words.push_back(lines.rawLines[i]);
        if (i + 1 < lines.rawLines.size())
            words.push_back(lines.rawLines[i] + "\n" + lines.words[i + 1]);
    }

    for (const std::string& word : words) {
        const std::uint64_t count = table.Count(word);
        if (!OwnCount(lines, word, count))
            Fail("Count gave a count not on the word's line", word, count);
    }
    if (trusted) {
        for (const std::string& word : lines.words) {
            const std::uint64_t count = table.Count(word);
            if (count != *lines.counts.find(word)->second.begin())
                Fail("Count missed the count of a word of a sound file", word, count);
        }
        if (table.Size() != lines.words.size())
            Fail("Size differs from the word lines", "", table.Size());
    }

    // Result lines: plain, in small letters with "Met lengte"'s number and
    // left-over letters, and fixed shapes.
    std::vector<std::string> shown = {" 5. boter - ab", "Boom", "", " 12. ", "A + "};
    for (std::size_t i = 0; i < words.size() && shown.size() < 72; ++i) {
        shown.push_back(words[i]);
        shown.push_back(" 5. " + Small(words[i]) + " - ab");
        shown.push_back(Small(words[i]) + " + X");
    }
    std::vector<std::string_view> views(shown.begin(), shown.end());
    std::vector<std::uint64_t> counts(views.size());
    table.CountLines(views, counts);
    for (std::size_t i = 0; i < views.size(); ++i) {
        const std::uint64_t count = table.CountOfLine(views[i]);
        if (count != counts[i])
            Fail("CountLines differs from CountOfLine", views[i], counts[i]);
        const std::string word = RankWord(views[i]);
        if (count != table.Count(word))
            Fail("CountOfLine differs from Count of its RankWord", views[i], count);
        if (!OwnCount(lines, word, count))
            Fail("CountOfLine gave a count not on the word's line", views[i], count);
    }

    // The table of the most common words: built from the lines themselves,
    // so a word on one sound line is found whatever the index holds.
    std::vector<std::uint64_t> leasts = {0, std::numeric_limits<std::uint64_t>::max()};
    for (const auto& [word, counted] : lines.counts) {
        if (!counted.empty()) {
            leasts.push_back(*counted.begin() - (choice & 1));
            break;
        }
    }
    for (const std::uint64_t least : leasts) {
        const CountTable::Above above = table.CountsAbove(least);
        for (std::size_t i = 0; i < views.size(); ++i) {
            const std::string_view line = views[i];
            const std::uint64_t count = above.CountOfLine(line);
            const std::string word = RankWord(line);
            if (count != 0 && (count <= least || !OwnCount(lines, word, count)))
                Fail("CountsAbove gave a count not above the least or not on the line", line,
                     count);
            const std::optional<std::uint64_t> only =
                word.empty() || word != line ? std::nullopt : OnlyCount(lines, word);
            if (only && count != (*only > least ? *only : 0))
                Fail("CountsAbove missed a word on one sound line", line, count);
            if (trusted && count != (counts[i] > least ? counts[i] : 0))
                Fail("CountsAbove differs from the table on a sound file", line, count);
        }
    }

    // A ranking with a maximum against a stable sort by the counts looked up.
    const std::size_t most = 1 + choice % 5;
    const bool longRun = (choice & 0xF0) == 0xF0;
    RankedLines ranked(&table, most);
    std::vector<std::pair<std::uint64_t, std::size_t>> model;
    std::size_t offered = 0;
    const std::size_t rounds = longRun ? 16384 / views.size() + 2 : 1;
    for (std::size_t round = 0; round < rounds; ++round) {
        const std::size_t half = views.size() / 2;
        for (std::size_t i = 0; i < half; ++i)
            ranked.Add(views[i]);
        ranked.AddAll(std::span(views).subspan(half));
        for (std::size_t i = 0; i < views.size(); ++i)
            model.emplace_back(counts[i], offered++);
    }
    std::stable_sort(model.begin(), model.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    model.resize(std::min(model.size(), most));
    const std::vector<RankedLines::Line> taken = ranked.Take();
    if (taken.size() != model.size())
        Fail("the ranking kept another number of lines", "", taken.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const RankedLines::Line& line = taken[i];
        if (i > 0 && line.count > taken[i - 1].count)
            Fail("the ranking is out of order", line.text, line.count);
        if (!OwnCount(lines, RankWord(line.text), line.count))
            Fail("the ranking gave a count not on the line's word", line.text, line.count);
        if (trusted &&
            (line.count != model[i].first || line.text != views[model[i].second % views.size()]))
            Fail("the ranking differs from a stable sort", line.text, line.count);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string file;
    std::vector<std::string> lookups;
    bool trusted = false;
    std::optional<CountTable> table;
    switch (choice & 3) {
        case 0:
        case 1: {
            file.assign(input);
            if ((choice & 3) == 1) {
                if (const std::optional<std::size_t> sumAt = SumAt(file))
                    PutSum(file, *sumAt);
            }
            break;
        }
        case 2:
            file = FirstVersionFile(input);
            break;
        default: {
            bool edited = false;
            file = *WrittenFile(input, lookups, edited);
            trusted = !edited;
            std::FILE* out = std::fopen(CountFileName(SetBase()).c_str(), "wb");
            if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
                std::fclose(out) != 0)
                std::abort();
            CountLoad load = LoadCountTable(SetBase());
            if (load.state == CountLoadState::Loaded)
                table = std::move(load.table);
            else if (load.state != CountLoadState::Damaged || load.message.empty() || !edited)
                Fail("the writer's file did not load", load.message, file.size());
            break;
        }
    }
    if ((choice & 3) != 3) {
        CountTable parsed;
        std::string error;
        if (parsed.Parse(file, error))
            table = std::move(parsed);
        else if (error.empty())
            Fail("refused without a message", "", file.size());
    }
    if (!table)
        return 0;
    // The first version is checked line by line: what loads is sound.
    trusted = trusted || file.starts_with("LEXIKORN-TELLINGEN 1\n");
    const WordLines lines = ReadWordLines(file);
    if (trusted && !lines.clean)
        Fail("a file with unsound word lines was taken as sound", "", lines.words.size());
    Check(*table, lines, trusted, lookups, choice);
    return 0;
}
