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
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pattern/search_request.h"
#include "scan/word_file.h"
#include "text/file_text.h"
#include "text/result_word.h"
#include "text/system_error_text.h"

namespace lexikorn {

namespace {

constexpr std::string_view kMagicStart = "LEXIKORN-TELLINGEN ";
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

// The longest run of taken slots among 2^bits, wrapping at the end; `taken`
// tells whether slot i is. 2^bits when every slot is taken.
template <class Taken>
std::size_t LongestRun(int bits, const Taken& taken) {
    const std::size_t slots = std::size_t{1} << bits;
    std::size_t first = 0;  // the run that wraps: its part at the start
    while (first < slots && taken(first))
        ++first;
    if (first == slots)
        return slots;
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t slot = first + 1; slot < slots; ++slot) {
        run = taken(slot) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return std::max(longest, run + first);
}

// The slots for the words of `placed`: SlotBits' as a rule, more where the
// words would leave a run of taken slots longer than a look-up reads. The
// runs do not depend on the order the words are placed in.
int BoundedSlotBits(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& placed) {
    for (int bits = SlotBits(placed.size());; ++bits) {
        const std::size_t mask = (std::size_t{1} << bits) - 1;
        std::vector<char> taken(mask + 1, 0);
        for (const auto& entry : placed) {
            std::size_t slot = static_cast<std::size_t>(entry.first >> (64 - bits));
            while (taken[slot] != 0)
                slot = (slot + 1) & mask;
            taken[slot] = 1;
        }
        if (LongestRun(bits, [&](std::size_t slot) { return taken[slot] != 0; }) <= kMaxSlotRun)
            return bits;
    }
}

}  // namespace

// The whole file, its size checked before any of it is read or mapped (a
// sparse file can claim any size at no cost on disk): mapped read-only with
// its pages mapped at once (one call instead of a fault for each), else read
// into a block of its own. Null with `error` set when it can be neither.
std::shared_ptr<const char> LoadWholeFile(const std::string& path, CountFileMemory memory,
                                          std::size_t& size, int& error) {
    std::int64_t fileSize = 0;
    const int fd = OpenRegularFile(path, fileSize, error);
    if (fd < 0)
        return nullptr;
    if (fileSize < 0 || static_cast<std::uint64_t>(fileSize) > kMaxCountFileBytes) {
        ::close(fd);
        error = EFBIG;
        return nullptr;
    }
    if (memory == CountFileMemory::Mapped && fileSize > 0) {
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        flags |= MAP_POPULATE;
#endif
        const auto length = static_cast<std::size_t>(fileSize);
        void* at = ::mmap(nullptr, length, PROT_READ, flags, fd, 0);
        if (at != MAP_FAILED) {
            ::close(fd);
            size = length;
            return std::shared_ptr<const char>(
                static_cast<const char*>(at),
                [length](const char* mapped) { ::munmap(const_cast<char*>(mapped), length); });
        }
    }
    // One byte more than the size: a file that grew while it was read is
    // seen, and refused as any file that changes under the reader.
    const auto capacity = static_cast<std::size_t>(fileSize) + 1;
    std::shared_ptr<char> bytes(new char[capacity], std::default_delete<char[]>());
    std::size_t done = 0;
    while (done < capacity) {
        const ssize_t got = ::read(fd, bytes.get() + done, capacity - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            return nullptr;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (done == capacity) {
        error = EAGAIN;
        return nullptr;
    }
    size = done;
    return bytes;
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
    above.slotBits = BoundedSlotBits(placed);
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
    // No writer leaves a run of taken slots longer than kMaxSlotRun, so a
    // word stands at most that many slots past its home: a file whose runs
    // are longer (every slot taken, say) cannot make a look-up read more.
    const std::size_t probes = std::min(mask, kMaxSlotRun);
    for (std::size_t probe = 0; probe <= probes; ++probe, slot = (slot + 1) & mask) {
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
    shared.reset();
    owned = std::move(text);
    size = owned.size();
    return ParseBytes(error);
}

bool CountTable::Parse(std::shared_ptr<const char> bytes, std::size_t byteCount,
                       std::string& error) {
    shared = std::move(bytes);
    owned.clear();
    size = byteCount;
    return ParseBytes(error);
}

bool CountTable::ParseBytes(std::string& error) {
    wordsAt = wordsEnd = slotsAt = words = 0;
    slotBits = 0;
    version = 0;
    stamps.clear();
    const std::string_view all(Bytes(), size);
    if (all.size() > kMaxCountFileBytes) {
        error = "te groot (meer dan " + std::to_string(kMaxCountFileBytes >> 20) + " MB)";
        return false;
    }
    std::size_t at = 0;
    std::string_view line;
    if (!NextLine(all, at, line) || !line.starts_with(kMagicStart) ||
        !ReadNumber(line.substr(kMagicStart.size()), version) || version < 1) {
        version = 0;
        error = "geen tellingenbestand (de eerste regel is niet " + std::string(kMagicStart) +
                std::to_string(kCountFileVersion) + ")";
        return false;
    }
    if (version > kCountFileVersion) {
        error = "van versie " + std::to_string(version) + ", die dit programma niet leest (het " +
                "leest versie 1 tot " + std::to_string(kCountFileVersion) + ")";
        return false;
    }
    const bool indexed = version >= 2;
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
        std::int64_t time = -1;  // older versions only; not used
        if (blank == std::string_view::npos || !ReadNumber(line.substr(0, blank), stamp.size) ||
            stamp.size < -1 || hashText.size() != 16 || !ReadNumber(hashText, stamp.hash, 16) ||
            (timeBlank != std::string_view::npos &&
             (version >= 3 || !ReadNumber(line.substr(timeBlank + 1), time) || time < -1))) {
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
    if (shared) {
        // The index this version lacks is built behind the text, in a copy.
        owned.assign(shared.get(), size);
        shared.reset();
    }
    const std::string_view all(owned);
    std::string_view line;
    const std::size_t first = at;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> placed;
    // Not `wanted`: the WOORDEN line is not proof of how many lines follow.
    placed.reserve(std::min<std::size_t>(wanted, std::size_t{1} << 16));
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
    const int bits = BoundedSlotBits(placed);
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
    std::size_t size = 0;
    int error = 0;
    std::shared_ptr<const char> bytes = LoadWholeFile(name, memory, size, error);
    if (!bytes) {
        if (error == ENOENT || error == ENOTDIR) {
            load.state = CountLoadState::Missing;
            load.message = "geen tellingen bij deze woordenlijst (" + name + " ontbreekt)";
        } else {
            load.state = CountLoadState::Damaged;
            load.message =
                "tellingen " + name + " kunnen niet gelezen worden: " +
                (error == kNotRegularFile ? std::string("geen gewoon bestand")
                 : error == EFBIG
                     ? "te groot (meer dan " + std::to_string(kMaxCountFileBytes >> 20) + " MB)"
                 : error == EAGAIN ? std::string("het bestand veranderde tijdens het lezen")
                                   : SystemErrorText(error));
        }
        return load;
    }
    CountTable table;
    std::string fault;
    if (!table.Parse(std::move(bytes), size, fault)) {
        if (table.Version() > kCountFileVersion) {
            load.state = CountLoadState::Newer;
            load.message = "tellingen " + name + " zijn " + fault +
                           "; maak de tellingen opnieuw met lexikorn-cli counts";
        } else {
            load.state = CountLoadState::Damaged;
            load.message = "tellingen " + name + " zijn beschadigd: " + fault;
        }
        return load;
    }
    std::vector<std::string> files;
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
        files.push_back(WordFileName(base, length));
    std::size_t changed = 0;
    if (!StillStamped(files, table.Stamps(), table.Hashing(), changed)) {
        load.state = CountLoadState::Stale;
        load.message = "tellingen " + name + " horen bij een oudere versie van de " +
                       "woordbestanden (" + files[changed] +
                       " is sindsdien veranderd); maak ze opnieuw met lexikorn-cli counts";
        return load;
    }
    load.state = CountLoadState::Loaded;
    load.table = std::move(table);
    return load;
}

std::vector<WordFileStamp> StampWordFiles(const std::string& base) {
    std::vector<WordFileStamp> stamps;
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
        stamps.push_back(StampWordFile(WordFileName(base, length)));
    return stamps;
}

namespace {

// The text of a count file for `counts` (sorted, each word once) and `stamps`.
bool CountFileText(const std::vector<std::pair<std::string, std::uint64_t>>& counts,
                   const std::vector<WordFileStamp>& stamps, std::string& text,
                   std::string& error) {
    std::string head(kMagicStart);
    head += std::to_string(kCountFileVersion) + "\n";
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        const WordFileStamp& stamp = stamps[length - kMinWordLength];
        char line[96];
        std::snprintf(line, sizeof line, "BESTAND %02d %lld %016llx\n", length,
                      static_cast<long long>(stamp.size),
                      static_cast<unsigned long long>(stamp.hash));
        head += line;
    }
    head += "WOORDEN " + std::to_string(counts.size()) + "\n";
    std::string body;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> placed;
    placed.reserve(counts.size());
    for (const auto& [word, count] : counts) {
        if (body.size() > kMaxCountFileBytes) {
            error = "te veel woorden voor een tellingenbestand";
            return false;
        }
        placed.emplace_back(WordHash(word), static_cast<std::uint32_t>(body.size()));
        body += word;
        body += '\t';
        body += std::to_string(count);
        body += '\n';
    }
    body += kEndLine;
    // "INDEX BITS AT SUM": AT, the byte after EINDE, counts the digits of
    // its own line.
    const int bits = BoundedSlotBits(placed);
    const std::string bitsText = std::to_string(bits);
    const std::size_t fixed = head.size() + 6 + bitsText.size() + 1 + 1 + 16 + 1 + body.size();
    std::size_t indexAt = fixed + 1;
    while (std::to_string(indexAt).size() != indexAt - fixed)
        ++indexAt;
    const std::size_t slotBytes = kSlotBytes << bits;
    if (indexAt + slotBytes > kMaxCountFileBytes) {
        error = "te veel woorden voor een tellingenbestand";
        return false;
    }
    text = std::move(head);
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
    return true;
}

// Holds SIGINT, SIGTERM, SIGHUP and SIGQUIT back while it lives: one that
// comes meanwhile ends the program only once the file is whole or gone.
class HeldSignals {
  public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&held, signal);
        holding = ::pthread_sigmask(SIG_BLOCK, &held, &previous) == 0;
    }
    ~HeldSignals() {
        if (holding)
            ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

  private:
    sigset_t previous{};
    bool holding = false;
};

// Writes `text` to `name` under a temporary name, synced and renamed.
bool ReplaceFile(const std::string& name, std::string_view text, std::string& error) {
    const HeldSignals held;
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
            error = "schrijven naar " + temporary +
                    " mislukt: " + SystemErrorText(wrote < 0 ? errno : ENOSPC);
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

}  // namespace

bool WriteCountFile(const std::string& base,
                    std::vector<std::pair<std::string, std::uint64_t>> counts, std::string& error) {
    return WriteCountFile(base, std::move(counts), StampWordFiles(base), error);
}

bool WriteCountFile(const std::string& base,
                    std::vector<std::pair<std::string, std::uint64_t>> counts,
                    const std::vector<WordFileStamp>& stamps, std::string& error) {
    std::erase_if(counts,
                  [](const auto& entry) { return !WordFits(entry.first) || entry.second == 0; });
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 counts.end());
    std::string text;
    return CountFileText(counts, stamps, text, error) &&
           ReplaceFile(CountFileName(base), text, error);
}

std::string_view RankWordOf(std::string_view line) {
    return ResultWord(line);
}

std::string RankWord(std::string_view line) {
    std::string word(RankWordOf(line));
    UpperCase(word);
    return word;
}

}  // namespace lexikorn
