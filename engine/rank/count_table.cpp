// SPDX-License-Identifier: GPL-3.0-or-later
#include "rank/count_table.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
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
    // Straight into the text, in one read as a rule; a file that grew since
    // its size was taken is read on to its end.
    text.resize(static_cast<std::size_t>(size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == text.size())
            text.resize(text.size() * 2);
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(done);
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

// A file's modification time in nanoseconds since 1970.
std::int64_t ModificationTime(const struct stat& status) {
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// The file system's clock as it stamps `fd`'s file now; nullopt when it
// cannot be read.
std::optional<std::int64_t> FileSystemNow(int fd) {
    struct stat status {};
    if (::futimens(fd, nullptr) != 0 || ::fstat(fd, &status) != 0)
        return std::nullopt;
    return ModificationTime(status);
}

// Whether the word file at `path` is still the one `stamp` describes: its
// size first, then its time, and only when the time differs its contents.
bool StillStamped(const std::string& path, const WordFileStamp& stamp) {
    struct stat status {};
    const bool regular = ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    if (stamp.size >= 0) {
        if (!regular || status.st_size != stamp.size)
            return false;
        if (stamp.time >= 0 && ModificationTime(status) == stamp.time)
            return true;
    } else if (!regular) {
        return true;  // missing then, missing now
    }
    const WordFileStamp now = StampWordFile(path);
    return now.size == stamp.size && now.hash == stamp.hash;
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
    struct stat status {};
    const std::int64_t time = ::fstat(fd, &status) == 0 ? ModificationTime(status) : -1;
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
    stamp.time = time;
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
        const std::size_t timeBlank =
            blank == std::string_view::npos ? blank : line.find(' ', blank + 1);
        const std::string_view hashText = line.substr(
            blank + 1, timeBlank == std::string_view::npos ? timeBlank : timeBlank - blank - 1);
        WordFileStamp stamp;
        if (blank == std::string_view::npos || !ReadNumber(line.substr(0, blank), stamp.size) ||
            stamp.size < -1 || hashText.size() != 16 || !ReadNumber(hashText, stamp.hash, 16) ||
            (timeBlank != std::string_view::npos &&
             (!ReadNumber(line.substr(timeBlank + 1), stamp.time) || stamp.time < -1))) {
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
        if (!StillStamped(file, table.Stamps()[length - kMinWordLength])) {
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

    // The temporary file first: its time is the file system's clock.
    const std::string name = CountFileName(base);
    const std::string temporary = name + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "kan " + temporary + " niet schrijven: " + SystemErrorText(errno);
        return false;
    }
    // A time the clock had not passed when the file was stamped could also be
    // the time of a change made just after: such a file is stamped again a
    // little later, and keeps no time if the clock will not pass it.
    std::vector<WordFileStamp> stamps(kFileCount);
    std::optional<std::int64_t> now = FileSystemNow(fd);
    std::vector<int> pending;
    for (int i = 0; i < kFileCount; ++i)
        pending.push_back(i);
    for (int round = 0; !pending.empty(); ++round) {
        for (const int i : pending)
            stamps[i] = StampWordFile(WordFileName(base, kMinWordLength + i));
        std::erase_if(pending, [&](int i) { return now && stamps[i].time < *now; });
        if (!now || round == 250) {
            for (const int i : pending)
                stamps[i].time = -1;
            break;
        }
        if (!pending.empty()) {
            ::usleep(10000);
            now = FileSystemNow(fd);
        }
    }

    std::string text(kMagic);
    text += '\n';
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        const WordFileStamp& stamp = stamps[length - kMinWordLength];
        char line[96];
        std::snprintf(line, sizeof line, "BESTAND %02d %lld %016llx %lld\n", length,
                      static_cast<long long>(stamp.size),
                      static_cast<unsigned long long>(stamp.hash),
                      static_cast<long long>(stamp.time));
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
