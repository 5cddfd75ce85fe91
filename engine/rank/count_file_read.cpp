// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a count file: its bytes loaded or mapped whole, then its head, its
// shape and its checksum checked before the look-ups trust its index.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "pattern/search_request.h"
#include "rank/count_index.h"
#include "rank/count_table.h"
#include "scan/word_file.h"
#include "text/file_text.h"
#include "text/system_error_text.h"

namespace lexikorn {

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

}  // namespace lexikorn
