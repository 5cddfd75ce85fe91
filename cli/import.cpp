// SPDX-License-Identifier: GPL-3.0-or-later
#include "import.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "counts.h"
#include "import_set_writer.h"
#include "pattern/search_request.h"
#include "rank/count_table.h"
#include "scan/word_file.h"
#include "set_lock.h"
#include "text/case_fold.h"
#include "text/cp1252.h"
#include "text/ij_square.h"
#include "text/system_error_text.h"

namespace lexikorn {

namespace {

// A word file line is read in pieces of at most 299 bytes, its newline
// included: a longer entry would come back as several words.
constexpr std::size_t kMaxEntryChars = 298;

// The C0 controls, DEL, and the bytes that Windows-1252 leaves undefined,
// which only the C1 controls U+0081, U+008D, U+008F, U+0090 and U+009D become.
bool IsControlCp1252(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

std::string ErrorText(int error) {
    return SystemErrorText(error);
}

}  // namespace

const char* ForeignByteOrderMark(std::string_view start) {
    if (start.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
        start.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
        return "UTF-32";
    }
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
        return "UTF-16";
    return nullptr;
}

bool IsCapitalCp1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return true;
    if (c >= 0xC0 && c <= 0xDE)
        return c != 0xD7;  // ×
    return c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t codePoint;
        char32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, codePoint = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, codePoint = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, codePoint = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i <= static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < minimum || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

int ImportReport::Written() const {
    int total = 0;
    for (int count : written)
        total += count;
    return total;
}

int ImportReport::Skipped() const {
    return duplicates + tooShort + tooLong + outsideCp1252 + invalidUtf8 + controlChars +
           nameChoice + notGameWord;
}

namespace {

// Every entry kept, once, in source order: the bytes of each followed by '\n'
// in blocks of 1 MB (no copying as it grows), and an open-addressing hash set
// of their places, so that a repeat is found without a second copy.
class EntryStore {
  public:
    // False when `entry` was kept before.
    bool Add(std::string_view entry) {
        // At most 0.75 full: short probes, and at most 5.3 bytes an entry
        // where Reserve foresaw them all.
        if ((count + 1) * 4 > table.size() * 3)
            Grow();
        std::size_t slot = SlotOf(Hash(entry));
        while (table[slot] != 0) {
            if (Holds(table[slot] - 1, entry))
                return false;
            slot = NextSlot(slot);
        }
        if (blocks.empty() || used + entry.size() + 1 > kBlockBytes) {
            blocks.push_back(std::make_unique<char[]>(kBlockBytes));
            used = 0;
        }
        std::memcpy(blocks.back().get() + used, entry.data(), entry.size());
        blocks.back()[used + entry.size()] = '\n';
        table[slot] = Place(blocks.size() - 1, used) + 1;
        used += entry.size() + 1;
        ++count;
        return true;
    }

    // Room in the hash set for `entries`, at once: a set that grows as it
    // fills holds up to twice the places it needs.
    void Reserve(std::size_t entries) {
        if (count == 0 && entries * 4 / 3 + 1 > table.size())
            table.assign(entries * 4 / 3 + 1, 0);
    }

    // False when a further entry might not fit the places of the hash set.
    bool Full() const {
        return blocks.size() >= kMaxBlocks && used + kMaxEntryChars >= kBlockBytes;
    }

    // Calls `take` with every entry in the order of Add.
    template <class Take>
    void ForEach(Take take) const {
        for (std::size_t block = 0; block < blocks.size(); ++block) {
            const char* at = blocks[block].get();
            const char* end = at + (block + 1 == blocks.size() ? used : kBlockBytes);
            while (at < end && *at != '\0') {
                const char* newline = static_cast<const char*>(std::memchr(at, '\n', end - at));
                take(std::string_view(at, newline - at));
                at = newline + 1;
            }
        }
    }

  private:
    static constexpr std::size_t kBlockBits = 20;
    static constexpr std::size_t kBlockBytes = std::size_t{1} << kBlockBits;
    // A place is a 32-bit number (plus one, so that 0 marks a free slot).
    static constexpr std::size_t kMaxBlocks = (std::size_t{1} << (32 - kBlockBits)) - 1;

    static std::uint32_t Place(std::size_t block, std::size_t offset) {
        return static_cast<std::uint32_t>(block << kBlockBits | offset);
    }
    // The entry at `place` is `entry`: mostly decided by its first byte.
    bool Holds(std::uint32_t place, std::string_view entry) const {
        const std::size_t offset = place & (kBlockBytes - 1);
        const char* at = blocks[place >> kBlockBits].get() + offset;
        return at[0] == entry[0] && offset + entry.size() < kBlockBytes &&
               std::memcmp(at, entry.data(), entry.size()) == 0 && at[entry.size()] == '\n';
    }
    static std::uint64_t Hash(std::string_view entry) {
        std::uint64_t hash = 0xCBF29CE484222325u;
        for (const char c : entry)
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
        // The low bits choose the slot: mix the high ones into them.
        hash ^= hash >> 33;
        hash *= 0xFF51AFD7ED558CCDu;
        return hash ^ (hash >> 33);
    }
    // Any table size will do: the places need no power of two.
    std::size_t SlotOf(std::uint64_t hash) const { return hash % table.size(); }
    std::size_t NextSlot(std::size_t slot) const { return slot + 1 == table.size() ? 0 : slot + 1; }
    // The places are found again from the entries themselves, so that the
    // old table is gone before the new one is made.
    void Grow() {
        const std::size_t size = std::max<std::size_t>(1024, table.size() * 2);
        std::vector<std::uint32_t>().swap(table);
        table.assign(size, 0);
        for (std::size_t block = 0; block < blocks.size(); ++block) {
            const char* begin = blocks[block].get();
            const char* end = begin + (block + 1 == blocks.size() ? used : kBlockBytes);
            for (const char* at = begin; at < end && *at != '\0';) {
                const auto* newline = static_cast<const char*>(std::memchr(at, '\n', end - at));
                std::size_t slot = SlotOf(Hash(std::string_view(at, newline - at)));
                while (table[slot] != 0)
                    slot = NextSlot(slot);
                table[slot] = Place(block, static_cast<std::size_t>(at - begin)) + 1;
                at = newline + 1;
            }
        }
    }

    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t used = 0;  // bytes of the last block
    std::vector<std::uint32_t> table;
    std::size_t count = 0;
};

bool RefuseExistingSet(const std::vector<std::string>& names, ImportReport& report) {
    for (const auto& name : names) {
        std::error_code error;
        const auto type = std::filesystem::symlink_status(name, error).type();
        if (type == std::filesystem::file_type::not_found)
            continue;
        if (error) {
            // Not knowing whether a file is there is no reason to say it is.
            const std::filesystem::path folder = std::filesystem::path(name).parent_path();
            report.error = "kan map " + (folder.empty() ? std::string(".") : folder.string()) +
                           " niet lezen: " + ErrorText(error.value());
            return true;
        }
        report.error = name + " bestaat al; gebruik --force om de woordbestanden te overschrijven";
        return true;
    }
    return false;
}

// For a regular file, the lines that may hold an entry: those of 3 bytes or
// more, line end included (an entry has 2 characters at least); at most 2^28,
// beyond which the set grows as it fills. 0 for a pipe, which cannot be read
// twice.
std::size_t CountPossibleEntries(int in) {
    struct stat status {};
    if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    std::vector<char> block(256 * 1024);
    std::size_t lines = 0;
    std::size_t lineBytes = 0;  // of the line so far
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(in, block.data(), block.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        offset += got;
        const char* at = block.data();
        const char* end = at + got;
        while (const auto* newline = static_cast<const char*>(std::memchr(at, '\n', end - at))) {
            lines += lineBytes + static_cast<std::size_t>(newline - at) + 1 >= 3 ? 1 : 0;
            lineBytes = 0;
            at = newline + 1;
        }
        lineBytes += static_cast<std::size_t>(end - at);
    }
    lines += lineBytes >= 2 ? 1 : 0;
    return std::min<std::size_t>(lines, std::size_t{1} << 28);
}

// A board takes 2 to 15 tiles, each a letter A to Z.
bool IsGameWord(std::string_view entry) {
    constexpr std::size_t kBoardSize = 15;
    if (entry.size() < 2 || entry.size() > kBoardSize)
        return false;
    return std::all_of(entry.begin(), entry.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Takes one line of the source (without its line end) into the store or the
// report's counts.
void TakeLine(std::string_view line, const ImportOptions& options, EntryStore& store,
              ImportReport& report) {
    if (!IsValidUtf8(line)) {
        ++report.invalidUtf8;
        return;
    }
    std::optional<std::string> entry = Utf8ToCp1252(line);
    if (!entry) {
        ++report.outsideCp1252;
        return;
    }
    for (const char c : *entry) {
        if (IsControlCp1252(static_cast<unsigned char>(c))) {
            ++report.controlChars;
            return;
        }
    }
    if (options.game && !entry->empty() &&
        IsCapitalCp1252(static_cast<unsigned char>(entry->front()))) {
        ++report.notGameWord;
        return;
    }
    if (options.names != NameChoice::All && !entry->empty()) {
        const bool name = IsCapitalCp1252(static_cast<unsigned char>(entry->front()));
        if (name != (options.names == NameChoice::NamesOnly)) {
            ++report.nameChoice;
            return;
        }
    }
    UpperCaseCp1252(*entry);
    if (options.foldAccents || options.game)
        FoldAccents(*entry);  // Æ as AE: the length may grow
    if (options.game && !IsGameWord(*entry)) {
        ++report.notGameWord;
        return;
    }
    if (entry->size() < 2) {
        ++report.tooShort;
        return;
    }
    if (entry->size() > kMaxEntryChars) {
        ++report.tooLong;
        return;
    }
    if (!store.Add(*entry)) {
        ++report.duplicates;
        return;
    }
    ++report.written[std::min<std::size_t>(entry->size(), kMaxWordLength)];
}

// Reads the source line by line in blocks. A line longer than any entry can be
// is counted as too long as soon as that shows, and its rest passed over
// unread into memory.
bool ReadEntries(int in, const std::string& source, const ImportOptions& options, EntryStore& store,
                 ImportReport& report) {
    // UTF-8 needs at most 3 bytes for a character of Windows-1252.
    constexpr std::size_t kMaxLineBytes = kMaxEntryChars * 3 + 1;
    std::vector<char> block(64 * 1024);
    std::string line;  // a line that spans two blocks
    bool overlong = false;
    bool first = true;
    auto endLine = [&](std::string_view text) {
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (first && text.starts_with("\xEF\xBB\xBF"))
            text.remove_prefix(3);  // byte order mark
        first = false;
        if (overlong)
            ++report.tooLong;
        else
            TakeLine(text, options, store, report);
        line.clear();
        overlong = false;
    };
    bool startOfSource = true;
    while (true) {
        const ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            report.error = "kan " + source + " niet lezen: " + ErrorText(errno);
            return false;
        }
        if (got == 0)
            break;
        std::string_view data(block.data(), static_cast<std::size_t>(got));
        if (startOfSource) {
            startOfSource = false;
            if (const char* encoding = ForeignByteOrderMark(data)) {
                report.error = std::string(encoding) + ": zet de lijst eerst om naar UTF-8 (" +
                               source + ", bijvoorbeeld met iconv -f " + encoding + " -t UTF-8)";
                return false;
            }
        }
        while (!data.empty()) {
            const auto newline = data.find('\n');
            const std::string_view piece = data.substr(0, newline);
            if (newline != std::string_view::npos && line.empty() && !overlong &&
                piece.size() <= kMaxLineBytes) {
                endLine(piece);  // the whole line lies in this block
                data.remove_prefix(newline + 1);
                continue;
            }
            if (!overlong) {
                if (line.size() + piece.size() > kMaxLineBytes) {
                    overlong = true;
                    line.clear();
                } else {
                    line.append(piece);
                }
            }
            if (newline == std::string_view::npos)
                break;
            endLine(line);
            data.remove_prefix(newline + 1);
        }
        if (store.Full()) {
            report.error = source + " is te groot: meer dan 4 GB aan woorden";
            return false;
        }
    }
    if (!line.empty() || overlong)
        endLine(line);
    return true;
}

// Writes the entries through a SetWriter: all files of the set are replaced,
// or none.
bool WriteSet(const EntryStore& store, const std::vector<std::string>& names,
              ImportReport& report) {
    SetWriter writer(names);
    if (!writer.CheckTargets(report.error) || !writer.Open(report.error)) {
        report.error += "; de vorige bestanden zijn ongewijzigd";
        return false;
    }
    int writeError = 0;
    const std::size_t setFiles = kMaxWordLength - kMinWordLength + 1;
    auto write = [&](std::string_view entry, std::size_t firstFile) {
        if (writeError != 0)
            return;
        const std::size_t length = std::min<std::size_t>(entry.size(), kMaxWordLength);
        std::FILE* out = writer.File(firstFile + length - kMinWordLength);
        if (std::fwrite(entry.data(), 1, entry.size(), out) != entry.size() ||
            std::fwrite("\r\n", 1, 2, out) != 2) {
            writeError = errno != 0 ? errno : EIO;
        }
    };
    std::string squared;
    store.ForEach([&](std::string_view entry) {
        write(entry, 0);
        // The square's byte in an entry would read as IJ there.
        if (entry.find(kIjSquare) != std::string_view::npos) {
            ++report.squareByte;
            return;
        }
        squared.assign(entry);
        ToIjSquares(squared);
        // The word IJ alone is one square: shorter than any word file holds.
        if (squared.size() >= static_cast<std::size_t>(kMinWordLength))
            write(squared, setFiles);
    });
    if (writeError != 0) {
        report.error = "schrijven naar de woordbestanden " + names.front() + " tot " +
                       names.back() + " mislukt: " + ErrorText(writeError) +
                       "; de vorige bestanden zijn ongewijzigd";
        return false;
    }
    return writer.Commit(report.error);
}

}  // namespace

namespace {

// The set's files, lengths 2 to 19, then its IJ sibling's.
std::vector<std::string> SetFileNames(const std::string& base) {
    std::vector<std::string> names;
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        names.push_back(WordFileName(base, length));
    }
    const std::string squareBase = IjSquareBase(base);
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        names.push_back(WordFileName(squareBase, length));
    }
    return names;
}

// import --counts: every entry with its count from the lexicon, read before
// anything is written. False, with the error in `report`, when the lexicon
// cannot be read or counts no entry.
bool CountEntries(const EntryStore& store, const ImportOptions& options,
                  std::optional<std::unordered_map<std::string, std::uint64_t>>& counts,
                  ImportReport& report) {
    counts.emplace();
    store.ForEach([&](std::string_view entry) { counts->try_emplace(std::string(entry), 0); });
    report.counts.entries = static_cast<std::int64_t>(counts->size());
    report.counts.folded = options.foldAccents;
    if (AddLexiconCounts(options.countsLexicon, options.foldAccents, *counts, report.counts))
        return true;
    report.error = report.counts.error;
    if (!report.error.ends_with("er is niets geschreven"))
        report.error += "; de woordbestanden zijn niet geschreven";
    return false;
}

bool MakeSetFolder(const std::filesystem::path& folder, ImportReport& report) {
    if (folder.empty())
        return true;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        report.error = "kan map " + folder.string() + " niet maken: " + ErrorText(error.value());
    return !error;
}

}  // namespace

ImportReport ImportWordList(const std::string& source, const std::string& base,
                            const ImportOptions& options) {
    ImportReport report;
    if (base.empty()) {
        report.error = "BASE is leeg: geef een pad zoals data/ned/WRD";
        return report;
    }
    if (base.size() > static_cast<std::size_t>(kMaxBasePathChars)) {
        report.error = "BASE is langer dan 259 tekens: " + base;
        return report;
    }

    const std::vector<std::string> names = SetFileNames(base);
    // Checked again under the lock; this first look only saves reading the source.
    if (!options.force && RefuseExistingSet(names, report))
        return report;

    // A pipe or FIFO (import <(zcat list.gz) BASE) is read as a stream too.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        report.error = "kan " + source + " niet lezen: " + ErrorText(errno);
        return report;
    }
    EntryStore store;
    store.Reserve(CountPossibleEntries(in));
    const bool read = ReadEntries(in, source, options, store, report);
    ::close(in);
    if (!read)
        return report;
    if (report.Written() == 0) {
        report.error = source + " gaf geen enkel woord (" + std::to_string(report.Skipped()) +
                       " regels overgeslagen); de woordbestanden zijn niet geschreven";
        return report;
    }
    // The lexicon is read before anything is written: one that cannot be
    // read, or that counts no entry, leaves the set as it was.
    std::optional<std::unordered_map<std::string, std::uint64_t>> counts;
    if (!options.countsLexicon.empty() && !CountEntries(store, options, counts, report))
        return report;

    const std::filesystem::path folder = std::filesystem::path(base).parent_path();
    if (!MakeSetFolder(folder, report))
        return report;
    // One writer at a time per set: the lock file beside it is held to the end.
    SetLock lock;
    if (!lock.Acquire(base, options.onWait, report.error))
        return report;
    if (!options.force && RefuseExistingSet(names, report))
        return report;
    std::vector<std::string> leftBehind = names;
    leftBehind.push_back(CountFileName(base));
    RemoveStaleTemporaries(folder, leftBehind);
    if (!WriteSet(store, names, report))
        return report;
    const auto setFiles = static_cast<std::ptrdiff_t>(kMaxWordLength - kMinWordLength + 1);
    report.files.assign(names.begin(), names.begin() + setFiles);
    report.squareFiles.assign(names.begin() + setFiles, names.end());
    report.ok = true;
    if (counts) {
        std::vector<std::pair<std::string, std::uint64_t>> kept = CountedWords(*counts);
        report.counts.counted = static_cast<std::int64_t>(kept.size());
        std::string error;
        if (!WriteCountFile(base, std::move(kept), error))
            report.counts.error = error;
        else
            report.counts.ok = true;
    }
    return report;
}

std::string FormatImportSummary(const ImportReport& report) {
    std::string text;
    char line[600];
    for (std::size_t i = 0; i < report.files.size(); ++i) {
        const int length = static_cast<int>(i) + kMinWordLength;
        std::snprintf(line, sizeof line, "%s: %d %s%s\n", report.files[i].c_str(),
                      report.written[length], report.written[length] == 1 ? "woord" : "woorden",
                      length == kMaxWordLength ? " (19 tekens en meer)" : "");
        text += line;
    }
    std::snprintf(line, sizeof line, "Geschreven: %d\nOvergeslagen: %d\n", report.Written(),
                  report.Skipped());
    text += line;
    const std::pair<int, const char*> reasons[] = {
        {report.duplicates, "dubbel (na hoofdletters)"},
        {report.tooShort, "korter dan 2 tekens"},
        {report.tooLong, "langer dan 298 tekens"},
        {report.outsideCp1252, "teken buiten Windows-1252"},
        {report.invalidUtf8, "ongeldige UTF-8"},
        {report.controlChars, "stuurteken"},
        {report.nameChoice, "naam of geen naam (--without-names, --names-only)"},
        {report.notGameWord, "geen spelwoord (--game: een naam, of niet 2 tot 15 letters A-Z)"},
    };
    for (const auto& [count, reason] : reasons) {
        if (count == 0)
            continue;
        std::snprintf(line, sizeof line, "  %s: %d\n", reason, count);
        text += line;
    }
    if (report.squareByte > 0) {
        std::snprintf(line, sizeof line, "Niet in de IJ-set (bevatten het teken 0x7F): %d\n",
                      report.squareByte);
        text += line;
    }
    return text;
}

}  // namespace lexikorn
