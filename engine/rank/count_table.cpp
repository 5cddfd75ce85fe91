#include "rank/count_table.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "pattern/search_request.h"
#include "scan/word_file.h"
#include "text/system_error_text.h"

namespace lexikorn {

namespace {

constexpr std::string_view kMagic = "LEXIKORN-TELLINGEN 1";
constexpr int kFileCount = kMaxWordLength - kMinWordLength + 1;

// A 64-bit hash of a word: FNV-1a, its bits stirred once more so that the
// index, which takes the top bits, is spread evenly.
std::uint64_t WordHash(std::string_view word) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : word) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    hash ^= hash >> 32;
    return hash * 0x9E3779B97F4A7C15ULL;
}

// The bucket of `hash` in an index of 2^bits buckets.
std::size_t Bucket(std::uint64_t hash, int bits) {
    return static_cast<std::size_t>(hash >> (64 - bits));
}

// Hashes a file's bytes eight at a time; the tail and the size go in last.
class ContentHash {
  public:
    void Add(const char* at, std::size_t size) {
        total += size;
        while (size > 0) {
            if (pending == 0 && size >= 8) {
                std::uint64_t word;
                std::memcpy(&word, at, 8);
                Mix(word);
                at += 8;
                size -= 8;
                continue;
            }
            tail[pending++] = *at++;
            --size;
            if (pending == 8) {
                std::uint64_t word;
                std::memcpy(&word, tail, 8);
                Mix(word);
                pending = 0;
            }
        }
    }
    std::uint64_t Value() {
        std::uint64_t word = 0;
        std::memcpy(&word, tail, pending);
        Mix(word);
        Mix(total);
        return state ^ (state >> 31);
    }

  private:
    void Mix(std::uint64_t word) {
        state = (state ^ word) * 0x9E3779B97F4A7C15ULL;
        state ^= state >> 32;
    }
    std::uint64_t state = 0x243F6A8885A308D3ULL;
    std::uint64_t total = 0;
    char tail[8] = {};
    std::size_t pending = 0;
};

bool ReadWholeFile(const std::string& path, std::string& text, int& error) {
    std::int64_t size = 0;
    const int fd = OpenRegularFile(path, size, error);
    if (fd < 0)
        return false;
    text.clear();
    text.reserve(static_cast<std::size_t>(size) + 1);
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        text.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

// The next line of `text` from `at` (without its LF); false at the end.
bool NextLine(std::string_view text, std::size_t& at, std::string_view& line) {
    if (at >= text.size())
        return false;
    const std::size_t newline = text.find('\n', at);
    if (newline == std::string_view::npos)
        return false;  // every line of a count file ends in LF
    line = text.substr(at, newline - at);
    at = newline + 1;
    return true;
}

template <class Number>
bool ReadNumber(std::string_view text, Number& value, int base = 10) {
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc{} && end == text.data() + text.size();
}

bool WordFits(std::string_view word) {
    return !word.empty() && word.size() < 0x10000 &&
           word.find_first_of(std::string_view("\t\n\r\0", 4)) == std::string_view::npos;
}

}  // namespace

std::string CountFileName(std::string_view base) {
    std::string name(base);
    name += "TEL.DAT";
    return name;
}

WordFileStamp StampWordFile(const std::string& path) {
    WordFileStamp stamp;
    std::int64_t size = 0;
    int error = 0;
    const int fd = OpenRegularFile(path, size, error);
    if (fd < 0)
        return stamp;
    ContentHash hash;
    char block[65536];
    std::int64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return stamp;
        }
        if (got == 0)
            break;
        hash.Add(block, static_cast<std::size_t>(got));
        total += got;
    }
    ::close(fd);
    stamp.size = total;
    stamp.hash = hash.Value();
    return stamp;
}

std::uint64_t CountTable::Count(std::string_view word) const {
    if (buckets.empty())
        return 0;
    const std::size_t mask = buckets.size() - 1;
    for (std::size_t slot = Bucket(WordHash(word), bucketBits);; slot = (slot + 1) & mask) {
        const std::uint32_t number = buckets[slot];
        if (number == 0)
            return 0;
        const Entry& entry = entries[number - 1];
        if (std::string_view(data.data() + entry.wordStart, entry.wordSize) == word)
            return entry.count;
    }
}

bool CountTable::Parse(std::string text, std::string& error) {
    data = std::move(text);
    entries.clear();
    buckets.clear();
    stamps.clear();
    const std::string_view all(data);
    if (all.size() >= 0xFFFFFFFFu) {
        error = "te groot";
        return false;
    }
    std::size_t at = 0;
    std::string_view line;
    if (!NextLine(all, at, line) || line != kMagic) {
        error = "geen tellingenbestand (de eerste regel is niet " + std::string(kMagic) + ")";
        return false;
    }
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "BESTAND %02d ", length);
        if (!NextLine(all, at, line) || !line.starts_with(expected)) {
            error = "regel " + std::to_string(length) + " noemt woordbestand " +
                    std::string(expected + 8, 2) + " niet";
            return false;
        }
        line.remove_prefix(std::strlen(expected));
        const std::size_t blank = line.find(' ');
        WordFileStamp stamp;
        if (blank == std::string_view::npos || !ReadNumber(line.substr(0, blank), stamp.size) ||
            stamp.size < -1 || line.size() - blank - 1 != 16 ||
            !ReadNumber(line.substr(blank + 1), stamp.hash, 16)) {
            error = "regel " + std::to_string(length) + " is beschadigd";
            return false;
        }
        stamps.push_back(stamp);
    }
    std::size_t wanted = 0;
    if (!NextLine(all, at, line) || !line.starts_with("WOORDEN ") ||
        !ReadNumber(line.substr(8), wanted) || wanted > all.size()) {
        error = "de regel WOORDEN ontbreekt of is beschadigd";
        return false;
    }
    entries.reserve(wanted);
    std::string_view previous;
    for (std::size_t i = 0; i < wanted; ++i) {
        const std::size_t start = at;
        if (!NextLine(all, at, line)) {
            error = "afgebroken na " + std::to_string(i) + " van de " + std::to_string(wanted) +
                    " woorden";
            return false;
        }
        const std::size_t tab = line.find('\t');
        Entry entry{};
        if (tab == std::string_view::npos || !WordFits(line.substr(0, tab)) ||
            !ReadNumber(line.substr(tab + 1), entry.count) || entry.count == 0) {
            error = "woordregel " + std::to_string(i + 1) + " is beschadigd";
            return false;
        }
        const std::string_view word = line.substr(0, tab);
        // Ascending and each once: the writer makes it so, and a file that
        // is not could give one word two counts.
        if (i > 0 && !(previous < word)) {
            error = "woordregel " + std::to_string(i + 1) + " staat niet op volgorde";
            return false;
        }
        previous = word;
        entry.wordStart = static_cast<std::uint32_t>(start);
        entry.wordSize = static_cast<std::uint32_t>(tab);
        entries.push_back(entry);
    }
    if (!NextLine(all, at, line) || line != "EINDE" || at != all.size()) {
        error = "de regel EINDE ontbreekt of er volgt nog iets";
        entries.clear();
        return false;
    }
    bucketBits = 4;
    while ((std::size_t{1} << bucketBits) < entries.size() * 2)
        ++bucketBits;
    const std::size_t size = std::size_t{1} << bucketBits;
    buckets.assign(size, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        std::size_t slot =
            Bucket(WordHash({data.data() + entry.wordStart, entry.wordSize}), bucketBits);
        while (buckets[slot] != 0)
            slot = (slot + 1) & (size - 1);
        buckets[slot] = static_cast<std::uint32_t>(i + 1);
    }
    return true;
}

CountLoad LoadCountTable(const std::string& base) {
    CountLoad load;
    const std::string name = CountFileName(base);
    std::string text;
    int error = 0;
    if (!ReadWholeFile(name, text, error)) {
        if (error == ENOENT || error == ENOTDIR) {
            load.state = CountLoadState::Missing;
            load.message = "geen tellingen bij deze woordenlijst (" + name + " ontbreekt)";
        } else {
            load.state = CountLoadState::Damaged;
            load.message = "tellingen " + name + " kunnen niet gelezen worden: " +
                           (error == kNotRegularFile ? std::string("geen gewoon bestand")
                                                     : SystemErrorText(error));
        }
        return load;
    }
    CountTable table;
    std::string fault;
    if (!table.Parse(std::move(text), fault)) {
        load.state = CountLoadState::Damaged;
        load.message = "tellingen " + name + " zijn beschadigd: " + fault;
        return load;
    }
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        const std::string file = WordFileName(base, length);
        if (StampWordFile(file) != table.Stamps()[length - kMinWordLength]) {
            load.state = CountLoadState::Stale;
            load.message = "tellingen " + name + " horen bij een oudere versie van de " +
                           "woordbestanden (" + file +
                           " is sindsdien veranderd); maak ze opnieuw met lexikorn-cli counts";
            return load;
        }
    }
    load.state = CountLoadState::Loaded;
    load.table = std::move(table);
    return load;
}

bool WriteCountFile(const std::string& base,
                    std::vector<std::pair<std::string, std::uint64_t>> counts, std::string& error) {
    std::erase_if(counts,
                  [](const auto& entry) { return !WordFits(entry.first) || entry.second == 0; });
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 counts.end());

    std::string text(kMagic);
    text += '\n';
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        const WordFileStamp stamp = StampWordFile(WordFileName(base, length));
        char line[64];
        std::snprintf(line, sizeof line, "BESTAND %02d %lld %016llx\n", length,
                      static_cast<long long>(stamp.size),
                      static_cast<unsigned long long>(stamp.hash));
        text += line;
    }
    text += "WOORDEN " + std::to_string(counts.size()) + "\n";
    for (const auto& [word, count] : counts) {
        text += word;
        text += '\t';
        text += std::to_string(count);
        text += '\n';
    }
    text += "EINDE\n";

    const std::string name = CountFileName(base);
    const std::string temporary = name + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "kan " + temporary + " niet schrijven: " + SystemErrorText(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            error = "schrijven naar " + temporary + " mislukt: " + SystemErrorText(errno);
            ::close(fd);
            std::remove(temporary.c_str());
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = "schrijven naar " + temporary + " mislukt: " + SystemErrorText(errno);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), name.c_str()) != 0) {
        error = "kan " + temporary + " niet hernoemen naar " + name + ": " + SystemErrorText(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::string RankWord(std::string_view line) {
    // "Met lengte": "%2d. " in front.
    std::size_t start = 0;
    while (start < line.size() && line[start] == ' ')
        ++start;
    std::size_t digits = start;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    if (digits > start && digits + 1 < line.size() && line[digits] == '.' &&
        line[digits + 1] == ' ')
        line.remove_prefix(digits + 2);
    // Left-over letters follow " - " or " + ".
    const std::size_t minus = line.find(" - ");
    const std::size_t plus = line.find(" + ");
    line = line.substr(0, std::min(minus, plus));
    std::string word(line);
    UpperCase(word);
    return word;
}

}  // namespace lexikorn
