// SPDX-License-Identifier: GPL-3.0-or-later
#include "rank/count_table.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pattern/search_request.h"
#include "scan/word_file.h"
#include "text/system_error_text.h"

namespace lexikorn {

namespace {

constexpr std::string_view kMagic = "LEXIKORN-TELLINGEN 2";
constexpr std::string_view kFirstMagic = "LEXIKORN-TELLINGEN 1";
constexpr std::string_view kEndLine = "EINDE\n";
constexpr int kFileCount = kMaxWordLength - kMinWordLength + 1;
constexpr std::size_t kSlotBytes = 8;

// `size` (at most 8) bytes from `at` as a little-endian number: the count
// file reads the same on every machine.
std::uint64_t LoadLittle(const char* at, std::size_t size) {
    std::uint64_t value = 0;
    std::memcpy(&value, at, size);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap64(value);
    return value;
}

void StoreLittle(char* at, std::uint64_t value) {
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap64(value);
    std::memcpy(at, &value, 8);
}

std::uint64_t Stir(std::uint64_t state) {
    state *= 0xFF51AFD7ED558CCDULL;
    return state ^ (state >> 32);
}

std::uint64_t Settle(std::uint64_t state) {
    state ^= state >> 29;
    state *= 0xC4CEB9FE1A85EC53ULL;
    return state ^ (state >> 32);
}

std::uint32_t LoadLittle32(const char* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, 4);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    return value;
}

// The last `size` (1 to 8) bytes of a word from `at` as LoadLittle reads
// them, without a copy of a length known only now.
std::uint64_t LoadTail(const char* at, std::size_t size) {
    if (size == 8)
        return LoadLittle(at, 8);
    if (size >= 4) {
        return LoadLittle32(at) | static_cast<std::uint64_t>(LoadLittle32(at + size - 4))
                                      << (8 * (size - 4));
    }
    return static_cast<std::uint64_t>(static_cast<unsigned char>(at[0])) |
           static_cast<std::uint64_t>(static_cast<unsigned char>(at[size / 2]))
               << (8 * (size / 2)) |
           static_cast<std::uint64_t>(static_cast<unsigned char>(at[size - 1])) << (8 * (size - 1));
}

// Whether any of the eight bytes of `chunk` is a small letter a to z.
bool HoldsSmall(std::uint64_t chunk) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t low = chunk & (0x7F * kOnes);
    const std::uint64_t fromA = low + (0x80 - 'a') * kOnes;      // top bit: 'a' or above
    const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;  // top bit: past 'z'
    return (fromA & ~pastZ & ~chunk & (0x80 * kOnes)) != 0;
}

// A 64-bit hash of a word, eight bytes at a time. The index of a count file
// is laid out by it: changing it is a new version of the file. False when
// the word holds a small letter, which no counted word does: `hash` is then
// not set.
bool HashCapitals(std::string_view word, std::uint64_t& hash) {
    std::uint64_t state = 0x243F6A8885A308D3ULL ^ (word.size() * 0x9E3779B97F4A7C15ULL);
    std::uint64_t small = 0;
    std::size_t at = 0;
    for (; at + 8 <= word.size(); at += 8) {
        const std::uint64_t chunk = LoadLittle(word.data() + at, 8);
        small |= HoldsSmall(chunk);
        state = Stir(state ^ chunk);
    }
    if (at < word.size()) {
        const std::uint64_t chunk = LoadTail(word.data() + at, word.size() - at);
        small |= HoldsSmall(chunk);
        state = Stir(state ^ chunk);
    }
    hash = Settle(state);
    return small == 0;
}

std::uint64_t WordHash(std::string_view word) {
    std::uint64_t hash = 0;
    HashCapitals(word, hash);
    return hash;
}

// The checksum of a count file's bytes, chained from `seed`: four lanes, so
// that checking a few megabytes costs a fraction of a millisecond.
std::uint64_t BytesSum(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t lanes[4] = {seed ^ 0x9E3779B97F4A7C15ULL, seed ^ 0xBF58476D1CE4E5B9ULL,
                              seed ^ 0x94D049BB133111EBULL, seed ^ 0x2545F4914F6CDD1DULL};
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 32; at += 32, left -= 32) {
        for (int lane = 0; lane < 4; ++lane)
            lanes[lane] = Stir(lanes[lane] ^ LoadLittle(at + 8 * lane, 8));
    }
    std::uint64_t sum = Stir(seed ^ bytes.size());
    for (const std::uint64_t lane : lanes)
        sum = Stir(sum ^ lane);
    for (; left >= 8; at += 8, left -= 8)
        sum = Stir(sum ^ LoadLittle(at, 8));
    if (left > 0)
        sum = Stir(sum ^ LoadLittle(at, left));
    return Settle(sum);
}

}  // namespace

std::uint64_t CountFileSum(std::string_view file, std::size_t sumAt) {
    return BytesSum(file.substr(sumAt + 16),
                    BytesSum(file.substr(0, sumAt), 0x6A09E667F3BCC908ULL));
}

namespace {

// The slots for `words` words: at most half of them taken, so that a
// look-up of a word the table lacks mostly stops at the first or second.
int SlotBits(std::size_t words) {
    int bits = 4;
    while ((std::size_t{1} << bits) < words * 2)
        ++bits;
    return bits;
}

// Puts each word, given by its hash and the offset of its line, in its slot.
void PlaceSlots(char* slots, int bits,
                const std::vector<std::pair<std::uint64_t, std::uint32_t>>& placed) {
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    for (const auto& [hash, lineAt] : placed) {
        std::size_t slot = static_cast<std::size_t>(hash >> (64 - bits));
        while (LoadLittle(slots + slot * kSlotBytes, 8) != 0)
            slot = (slot + 1) & mask;
        StoreLittle(slots + slot * kSlotBytes, (hash & 0xFFFFFFFFULL) << 32 | lineAt);
    }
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

}  // namespace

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

// The whole file mapped read-only, its pages mapped at once (one call
// instead of a fault for each); null when it cannot be mapped, which leaves
// reading it.
std::shared_ptr<const char> MapWholeFile(const std::string& path, std::size_t& size, int& error) {
    std::int64_t fileSize = 0;
    const int fd = OpenRegularFile(path, fileSize, error);
    if (fd < 0)
        return nullptr;
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE;
#endif
    void* at = MAP_FAILED;
    if (fileSize > 0 && static_cast<std::uint64_t>(fileSize) < SIZE_MAX)
        at = ::mmap(nullptr, static_cast<std::size_t>(fileSize), PROT_READ, flags, fd, 0);
    ::close(fd);
    if (at == MAP_FAILED)
        return nullptr;
    size = static_cast<std::size_t>(fileSize);
    return std::shared_ptr<const char>(
        static_cast<const char*>(at),
        [size = size](const char* mapped) { ::munmap(const_cast<char*>(mapped), size); });
}

namespace {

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

}  // namespace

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

namespace {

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
    if (slotBits == 0 || word.empty())
        return 0;
    return Find(word, WordHash(word));
}

namespace {

// `word` in capitals: itself when it is (as nearly every line is, unless the
// list is in small letters), else folded into `capitals` or `longer`.
std::string_view Capitals(std::string_view word, char (&capitals)[128], std::string& longer) {
    if (std::none_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return word;
    char* folded = capitals;
    if (word.size() > sizeof capitals) {
        longer.resize(word.size());
        folded = longer.data();
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        folded[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return {folded, word.size()};
}

}  // namespace

std::uint64_t CountTable::CountOfLine(std::string_view line) const {
    const std::string_view word = RankWordOf(line);
    std::uint64_t hash = 0;
    if (HashCapitals(word, hash))
        return slotBits == 0 || word.empty() ? 0 : Find(word, hash);
    char capitals[128];
    std::string longer;
    return Count(Capitals(word, capitals, longer));
}

CountTable::Above CountTable::CountsAbove(std::uint64_t least) const {
    Above above;
    above.table = this;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> placed;
    const char* const bytes = Bytes();
    for (std::size_t at = wordsAt; at < wordsEnd;) {
        const char* const line = bytes + at;
        const auto* const end = static_cast<const char*>(std::memchr(line, '\n', wordsEnd - at));
        if (end == nullptr)
            break;
        const auto* const tab =
            static_cast<const char*>(std::memchr(line, '\t', static_cast<std::size_t>(end - line)));
        std::uint64_t count = 0;
        if (tab != nullptr && std::from_chars(tab + 1, end, count).ec == std::errc{} &&
            count > least) {
            placed.emplace_back(WordHash({line, static_cast<std::size_t>(tab - line)}),
                                static_cast<std::uint32_t>(at));
        }
        at = static_cast<std::size_t>(end - bytes) + 1;
    }
    above.slotBits = SlotBits(placed.size());
    above.index.assign(kSlotBytes << above.slotBits, '\0');
    PlaceSlots(above.index.data(), above.slotBits, placed);
    above.words = placed.size();
    return above;
}

std::uint64_t CountTable::Above::CountOfLine(std::string_view line) const {
    std::string_view word = RankWordOf(line);
    if (words == 0 || word.empty())
        return 0;
    std::uint64_t hash = 0;
    char capitals[128];
    std::string longer;
    if (!HashCapitals(word, hash)) {
        word = Capitals(word, capitals, longer);
        hash = WordHash(word);
    }
    return table->Find(index.data(), slotBits, word, hash);
}

void CountTable::CountLines(std::span<const std::string_view> lines,
                            std::span<std::uint64_t> counts) const {
    constexpr std::size_t kGroup = 16;
    const char* const slots = Bytes() + slotsAt;
    std::string_view words[kGroup];
    std::uint64_t hashes[kGroup];
    for (std::size_t first = 0; first < lines.size(); first += kGroup) {
        const std::size_t group = std::min(kGroup, lines.size() - first);
        // Lines in capitals, as nearly all are, in a group; the others one by one.
        bool plain[kGroup];
        for (std::size_t i = 0; i < group; ++i) {
            const std::string_view word = RankWordOf(lines[first + i]);
            plain[i] = slotBits != 0 && !word.empty() && HashCapitals(word, hashes[i]);
            if (!plain[i])
                continue;
            words[i] = word;
            __builtin_prefetch(slots + (hashes[i] >> (64 - slotBits)) * kSlotBytes);
        }
        for (std::size_t i = 0; i < group; ++i) {
            if (!plain[i])
                continue;
            const std::uint64_t value =
                LoadLittle(slots + (hashes[i] >> (64 - slotBits)) * kSlotBytes, 8);
            if (value != 0 &&
                static_cast<std::uint32_t>(value >> 32) == static_cast<std::uint32_t>(hashes[i]))
                __builtin_prefetch(Bytes() +
                                   std::min<std::size_t>(value & 0xFFFFFFFFULL, size - 1));
        }
        for (std::size_t i = 0; i < group; ++i)
            counts[first + i] =
                plain[i] ? Find(words[i], hashes[i]) : CountOfLine(lines[first + i]);
    }
}

std::uint64_t CountTable::Find(const char* slots, int bits, std::string_view word,
                               std::uint64_t hash) const {
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    const auto tag = static_cast<std::uint32_t>(hash);
    const char* const bytes = Bytes();
    const char* const end = bytes + wordsEnd;
    std::size_t slot = static_cast<std::size_t>(hash >> (64 - bits));
    // Each slot once at most, whatever the file holds.
    for (std::size_t probe = 0; probe <= mask; ++probe, slot = (slot + 1) & mask) {
        const std::uint64_t value = LoadLittle(slots + slot * kSlotBytes, 8);
        if (value == 0)
            return 0;
        if (static_cast<std::uint32_t>(value >> 32) != tag)
            continue;
        const auto lineAt = static_cast<std::size_t>(value & 0xFFFFFFFFULL);
        if (lineAt < wordsAt || lineAt >= wordsEnd || wordsEnd - lineAt <= word.size() + 1)
            continue;
        const char* const line = bytes + lineAt;
        // The word's letters inside another line are not its line: a slot
        // with its tag may point there.
        if ((lineAt != wordsAt && line[-1] != '\n') || line[word.size()] != '\t' ||
            std::memcmp(line, word.data(), word.size()) != 0)
            continue;
        std::uint64_t count = 0;
        const auto [last, ec] = std::from_chars(line + word.size() + 1, end, count);
        return ec == std::errc{} && last < end && *last == '\n' ? count : 0;
    }
    return 0;
}

bool CountTable::Parse(std::string text, std::string& error) {
    mapped.reset();
    owned = std::move(text);
    size = owned.size();
    return ParseBytes(error);
}

bool CountTable::Parse(std::shared_ptr<const char> bytes, std::size_t byteCount,
                       std::string& error) {
    mapped = std::move(bytes);
    owned.clear();
    size = byteCount;
    return ParseBytes(error);
}

bool CountTable::ParseBytes(std::string& error) {
    wordsAt = wordsEnd = slotsAt = words = 0;
    slotBits = 0;
    stamps.clear();
    const std::string_view all(Bytes(), size);
    if (all.size() >= 0xFFFFFFFFu) {
        error = "te groot";
        return false;
    }
    std::size_t at = 0;
    std::string_view line;
    if (!NextLine(all, at, line) || (line != kMagic && line != kFirstMagic)) {
        error = "geen tellingenbestand (de eerste regel is niet " + std::string(kMagic) + ")";
        return false;
    }
    const bool indexed = line == kMagic;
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
    if (!indexed)
        return ParseLines(at, wanted, error);
    if (!NextLine(all, at, line)) {
        error = "de regel INDEX ontbreekt";
        return false;
    }
    return ParseIndexed(at, wanted, line, error);
}

bool CountTable::ParseIndexed(std::size_t at, std::size_t wanted, std::string_view indexLine,
                              std::string& error) {
    const std::string_view all(Bytes(), size);
    // INDEX BITS AT SUM
    std::string_view fields[3];
    std::string_view rest = indexLine;
    bool shaped = rest.starts_with("INDEX ");
    rest.remove_prefix(shaped ? 6 : rest.size());
    for (std::string_view& field : fields) {
        const std::size_t blank = rest.find(' ');
        field = rest.substr(0, blank);
        rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
    }
    int bits = 0;
    std::size_t indexAt = 0;
    std::uint64_t sum = 0;
    shaped = shaped && rest.empty() && ReadNumber(fields[0], bits) && bits >= 1 && bits <= 40 &&
             ReadNumber(fields[1], indexAt) && fields[2].size() == 16 &&
             ReadNumber(fields[2], sum, 16);
    if (!shaped) {
        error = "de regel INDEX is beschadigd";
        return false;
    }
    const std::uint64_t size = std::uint64_t{kSlotBytes} << bits;
    if (indexAt < at + kEndLine.size() || indexAt > all.size() || all.size() - indexAt != size) {
        error = "afgebroken of er volgt nog iets: " + std::to_string(all.size()) +
                " bytes waar de regel INDEX er " + std::to_string(indexAt + size) + " noemt";
        return false;
    }
    if (all.substr(indexAt - kEndLine.size(), kEndLine.size()) != kEndLine) {
        error = "de regel EINDE ontbreekt";
        return false;
    }
    if (wanted >= (std::size_t{1} << bits)) {
        error = "de index is te klein voor " + std::to_string(wanted) + " woorden";
        return false;
    }
    const auto sumAt = static_cast<std::size_t>(fields[2].data() - all.data());
    if (CountFileSum(all, sumAt) != sum) {
        error = "de controlesom klopt niet (het bestand is veranderd nadat het geschreven werd)";
        return false;
    }
    wordsAt = at;
    wordsEnd = indexAt - kEndLine.size();
    slotsAt = indexAt;
    slotBits = bits;
    words = wanted;
    return true;
}

bool CountTable::ParseLines(std::size_t at, std::size_t wanted, std::string& error) {
    if (mapped) {
        // The index this version lacks is built behind the text, in a copy.
        owned.assign(mapped.get(), size);
        mapped.reset();
    }
    const std::string_view all(owned);
    std::string_view line;
    const std::size_t first = at;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> placed;
    placed.reserve(wanted);
    std::string_view previous;
    for (std::size_t i = 0; i < wanted; ++i) {
        const std::size_t start = at;
        if (!NextLine(all, at, line)) {
            error = "afgebroken na " + std::to_string(i) + " van de " + std::to_string(wanted) +
                    " woorden";
            return false;
        }
        const std::size_t tab = line.find('\t');
        std::uint64_t count = 0;
        if (tab == std::string_view::npos || !WordFits(line.substr(0, tab)) ||
            !ReadNumber(line.substr(tab + 1), count) || count == 0) {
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
        placed.emplace_back(WordHash(word), static_cast<std::uint32_t>(start));
    }
    const std::size_t end = at;
    if (!NextLine(all, at, line) || line != "EINDE" || at != all.size()) {
        error = "de regel EINDE ontbreekt of er volgt nog iets";
        return false;
    }
    const int bits = SlotBits(placed.size());
    const std::size_t indexAt = owned.size();
    owned.resize(indexAt + (kSlotBytes << bits));
    PlaceSlots(owned.data() + indexAt, bits, placed);
    size = owned.size();
    wordsAt = first;
    wordsEnd = end;
    slotsAt = indexAt;
    slotBits = bits;
    words = placed.size();
    return true;
}

CountLoad LoadCountTable(const std::string& base, CountFileMemory memory) {
    CountLoad load;
    const std::string name = CountFileName(base);
    std::shared_ptr<const char> mapped;
    std::size_t mappedSize = 0;
    std::string text;
    int error = 0;
    if (memory == CountFileMemory::Mapped)
        mapped = MapWholeFile(name, mappedSize, error);
    if (!mapped && !ReadWholeFile(name, text, error)) {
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
    if (!(mapped ? table.Parse(std::move(mapped), mappedSize, fault)
                 : table.Parse(std::move(text), fault))) {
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

    std::string head(kMagic);
    head += '\n';
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        const WordFileStamp& stamp = stamps[length - kMinWordLength];
        char line[96];
        std::snprintf(line, sizeof line, "BESTAND %02d %lld %016llx %lld\n", length,
                      static_cast<long long>(stamp.size),
                      static_cast<unsigned long long>(stamp.hash),
                      static_cast<long long>(stamp.time));
        head += line;
    }
    head += "WOORDEN " + std::to_string(counts.size()) + "\n";
    std::string body;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> placed;
    placed.reserve(counts.size());
    for (const auto& [word, count] : counts) {
        placed.emplace_back(WordHash(word), static_cast<std::uint32_t>(body.size()));
        body += word;
        body += '\t';
        body += std::to_string(count);
        body += '\n';
    }
    body += kEndLine;
    // "INDEX BITS AT SUM": AT, the byte after EINDE, counts the digits of
    // its own line.
    const int bits = SlotBits(placed.size());
    const std::string bitsText = std::to_string(bits);
    const std::size_t fixed = head.size() + 6 + bitsText.size() + 1 + 1 + 16 + 1 + body.size();
    std::size_t indexAt = fixed + 1;
    while (std::to_string(indexAt).size() != indexAt - fixed)
        ++indexAt;
    const std::size_t slotBytes = kSlotBytes << bits;
    if (indexAt + slotBytes >= 0xFFFFFFFFu) {
        error = "te veel woorden voor een tellingenbestand";
        ::close(fd);
        std::remove(temporary.c_str());
        return false;
    }
    std::string text = std::move(head);
    text += "INDEX " + bitsText + " " + std::to_string(indexAt) + " ";
    const std::size_t sumAt = text.size();
    text += "0000000000000000\n";
    const std::size_t bodyAt = text.size();
    text += body;
    for (auto& [hash, lineAt] : placed)
        lineAt += static_cast<std::uint32_t>(bodyAt);
    text.resize(text.size() + slotBytes, '\0');
    PlaceSlots(text.data() + indexAt, bits, placed);
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx",
                  static_cast<unsigned long long>(CountFileSum(text, sumAt)));
    text.replace(sumAt, 16, sum, 16);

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

std::string_view RankWordOf(std::string_view line) {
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
    for (std::size_t blank = line.find(' '); blank != std::string_view::npos;
         blank = line.find(' ', blank + 1)) {
        if (blank + 2 < line.size() && (line[blank + 1] == '-' || line[blank + 1] == '+') &&
            line[blank + 2] == ' ')
            return line.substr(0, blank);
    }
    return line;
}

std::string RankWord(std::string_view line) {
    std::string word(RankWordOf(line));
    UpperCase(word);
    return word;
}

}  // namespace lexikorn
