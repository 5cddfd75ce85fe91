// SPDX-License-Identifier: GPL-3.0-or-later
#include "clue/clue_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pattern/search_request.h"
#include "scan/word_file.h"
#include "text/file_text.h"
#include "text/system_error_text.h"

namespace lexikorn {

namespace {

constexpr std::string_view kMagic = "LEXIKORN-OMSCHRIJVINGEN 1";
constexpr int kFileCount = kMaxWordLength - kMinWordLength + 1;
// Far more than any wordnet holds, and small enough that no offset or
// product below can overflow.
constexpr std::uint64_t kMostItems = 1u << 26;

// The words of `line` split at blanks.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at <= line.size()) {
        std::size_t end = line.find(' ', at);
        if (end == std::string_view::npos)
            end = line.size();
        fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

bool ParseStamp(std::string_view line, int expected, WordFileStamp& stamp) {
    const std::vector<std::string_view> fields = Fields(line);
    int length = 0;
    return fields.size() == 4 && fields[0] == "BESTAND" && ReadNumber(fields[1], length) &&
           length == expected && ReadNumber(fields[2], stamp.size) && stamp.size >= -1 &&
           fields[3].size() == 16 && ReadNumber(fields[3], stamp.hash, 16);
}

// An offset table of `count` + 1 entries over `items` items: from 0 up,
// never down, to `items`.
bool Ascends(const ClueNumbers& offsets, std::size_t items) {
    if (offsets[0] != 0 || offsets[offsets.size() - 1] != items)
        return false;
    for (std::size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] < offsets[i - 1])
            return false;
    return true;
}

bool AllBelow(const ClueNumbers& numbers, std::uint32_t limit) {
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] >= limit)
            return false;
    return true;
}

void PutNumbers(std::string& out, const std::vector<std::uint32_t>& numbers) {
    for (const std::uint32_t value : numbers)
        for (int shift = 0; shift < 32; shift += 8)
            out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

std::string ClueFileName(std::string_view base) {
    std::string name(base);
    name += "OMS.DAT";
    return name;
}

bool ClueTable::Parse(std::string bytes, std::string& error) {
    mapped.reset();
    owned = std::move(bytes);
    size = owned.size();
    return ParseBytes(error);
}

bool ClueTable::Parse(std::shared_ptr<const char> bytes, std::size_t byteCount,
                      std::string& error) {
    owned.clear();
    mapped = std::move(bytes);
    size = byteCount;
    return ParseBytes(error);
}

bool ClueTable::ParseHead(std::size_t& at, std::uint64_t (&parts)[8], std::size_t& sumAt,
                          std::string& error) {
    const std::string_view file(Bytes(), size);
    std::string_view line;
    at = 0;
    if (!NextLine(file, at, line) || line != kMagic) {
        error = "geen omschrijvingenbestand van deze versie";
        return false;
    }
    if (!NextLine(file, at, line) || (line != "GEVOUWEN 0" && line != "GEVOUWEN 1")) {
        error = "de regel GEVOUWEN ontbreekt";
        return false;
    }
    folded = line.back() == '1';
    stamps.assign(kFileCount, WordFileStamp{});
    for (int i = 0; i < kFileCount; ++i) {
        if (!NextLine(file, at, line) || !ParseStamp(line, kMinWordLength + i, stamps[i])) {
            error = "de regels BESTAND kloppen niet";
            return false;
        }
    }
    const std::size_t partsLine = at;
    if (!NextLine(file, at, line)) {
        error = "de regel DELEN ontbreekt";
        return false;
    }
    const std::vector<std::string_view> fields = Fields(line);
    bool good = fields.size() == 10 && fields[0] == "DELEN" && fields[9].size() == 16;
    for (int i = 0; good && i < 8; ++i) {
        std::uint64_t value = 0;
        good = ReadNumber(fields[1 + i], value) && value <= (i == 0 ? size : kMostItems);
        if (i == 0)
            sumAt = value;  // AT for now
        else
            parts[i - 1] = value;
    }
    if (!good) {
        error = "de regel DELEN klopt niet";
        return false;
    }
    const std::size_t tablesAt = sumAt;
    sumAt = partsLine + static_cast<std::size_t>(fields[9].data() - line.data());
    if (!NextLine(file, at, line) || line != "EINDE" || tablesAt < at || tablesAt % 8 != 0) {
        error = "het einde van de kop ontbreekt";
        return false;
    }
    at = tablesAt;
    return true;
}

bool ClueTable::ParseBytes(std::string& error) {
    std::size_t at = 0;
    std::uint64_t parts[8] = {};
    std::size_t sumAt = 0;
    if (!ParseHead(at, parts, sumAt, error))
        return false;
    const std::string_view file(Bytes(), size);
    std::uint64_t sum = 0;
    ReadNumber(file.substr(sumAt, 16), sum, 16);
    if (CountFileSum(file, sumAt) != sum) {
        error = "de controlesom klopt niet";
        return false;
    }
    const auto [w, s, l, m, e, r, t, unused] = parts;
    (void)unused;
    const std::uint64_t numbers = (w + 1) + w + (w + 1) + l + 3 * (s + 1) + m + e + r;
    if (at + 4 * numbers + t != size) {
        error = "de tabellen passen niet in het bestand";
        return false;
    }
    words = static_cast<std::uint32_t>(w);
    synsets = static_cast<std::uint32_t>(s);
    const char* const bytes = Bytes();
    auto take = [&](std::uint64_t count) {
        ClueNumbers taken(bytes + at, static_cast<std::size_t>(count));
        at += 4 * static_cast<std::size_t>(count);
        return taken;
    };
    wordText = take(w + 1);
    wordFlags = take(w);
    wordSenses = take(w + 1);
    senses = take(l);
    memberAt = take(s + 1);
    members = take(m);
    englishAt = take(s + 1);
    english = take(e);
    relationAt = take(s + 1);
    relations = take(r);
    text = bytes + at;
    textSize = static_cast<std::size_t>(t);
    return CheckTables(error);
}

bool ClueTable::CheckTables(std::string& error) const {
    bool good = Ascends(wordText, textSize) && Ascends(wordSenses, senses.size()) &&
                Ascends(memberAt, members.size()) && Ascends(englishAt, english.size()) &&
                Ascends(relationAt, relations.size()) && AllBelow(senses, synsets) &&
                AllBelow(members, words) && AllBelow(english, words);
    for (std::size_t i = 0; good && i < relations.size(); ++i) {
        const std::uint32_t kind = relations[i] & 15;
        good = kind != 0 && kind < kClueLinkKinds && (relations[i] >> 4) < synsets;
    }
    for (std::uint32_t i = 0; good && i < words; ++i) {
        const std::string_view word = Word(i);
        good = !word.empty() &&
               word.find_first_of(std::string_view("\t\n\r\0", 4)) == std::string_view::npos;
        if (good && i > 0)
            good = Word(i - 1) < word;  // char_traits<char> compares as unsigned bytes
    }
    if (!good)
        error = "de tabellen kloppen niet";
    return good;
}

std::optional<std::uint32_t> ClueTable::Find(std::string_view word) const {
    std::uint32_t low = 0;
    std::uint32_t high = words;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const int order = Word(middle).compare(word);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return std::nullopt;
}

std::string_view ClueTable::Word(std::uint32_t word) const {
    return {text + wordText[word], wordText[word + 1] - wordText[word]};
}

ClueLoad LoadClueTable(const std::string& base) {
    ClueLoad load;
    const std::string name = ClueFileName(base);
    std::size_t size = 0;
    int error = 0;
    std::shared_ptr<const char> bytes = LoadWholeFile(name, CountFileMemory::Mapped, size, error);
    if (!bytes) {
        if (error == ENOENT || error == ENOTDIR) {
            load.message = "geen omschrijvingen bij deze woordenlijst (" + name + " ontbreekt)";
        } else {
            load.state = ClueLoadState::Damaged;
            load.message = "omschrijvingen " + name + " kunnen niet gelezen worden: " +
                           (error == kNotRegularFile ? std::string("geen gewoon bestand")
                            : error == EFBIG         ? std::string("te groot")
                                                     : SystemErrorText(error));
        }
        return load;
    }
    ClueTable table;
    std::string fault;
    if (!table.Parse(std::move(bytes), size, fault)) {
        load.state = ClueLoadState::Damaged;
        load.message = "omschrijvingen " + name + " zijn beschadigd: " + fault;
        return load;
    }
    std::vector<std::string> files;
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
        files.push_back(WordFileName(base, length));
    std::size_t changed = 0;
    if (!StillStamped(files, table.Stamps(), StampHash::Stripes, changed)) {
        load.state = ClueLoadState::Stale;
        load.message = "omschrijvingen " + name +
                       " horen bij een oudere versie van de woordbestanden (" + files[changed] +
                       " is sindsdien veranderd); maak ze opnieuw met lexikorn-cli clues";
        return load;
    }
    load.state = ClueLoadState::Loaded;
    load.table = std::move(table);
    return load;
}

namespace {

// The tables of `data` as the file holds them, after the head.
std::string Tables(const ClueData& data, std::uint64_t (&parts)[8]) {
    std::vector<std::uint32_t> textAt{0}, flags, senseAt{0}, senses;
    std::string text;
    for (const ClueData::Word& word : data.words) {
        text += word.text;
        textAt.push_back(static_cast<std::uint32_t>(text.size()));
        flags.push_back(word.flags);
        senses.insert(senses.end(), word.senses.begin(), word.senses.end());
        senseAt.push_back(static_cast<std::uint32_t>(senses.size()));
    }
    std::vector<std::uint32_t> memberAt{0}, members, englishAt{0}, english, relationAt{0},
        relations;
    for (const ClueData::Synset& synset : data.synsets) {
        members.insert(members.end(), synset.members.begin(), synset.members.end());
        memberAt.push_back(static_cast<std::uint32_t>(members.size()));
        english.insert(english.end(), synset.english.begin(), synset.english.end());
        englishAt.push_back(static_cast<std::uint32_t>(english.size()));
        relations.insert(relations.end(), synset.relations.begin(), synset.relations.end());
        relationAt.push_back(static_cast<std::uint32_t>(relations.size()));
    }
    std::string out;
    for (const auto* table : {&textAt, &flags, &senseAt, &senses, &memberAt, &members, &englishAt,
                              &english, &relationAt, &relations})
        PutNumbers(out, *table);
    out += text;
    const std::uint64_t values[8] = {
        data.words.size(), data.synsets.size(), senses.size(), members.size(),
        english.size(),    relations.size(),    text.size(),   0};
    std::copy(std::begin(values), std::end(values), parts);
    return out;
}

bool FitsFormat(const ClueData& data) {
    for (std::size_t i = 0; i < data.words.size(); ++i) {
        const std::string& word = data.words[i].text;
        if (word.empty() ||
            word.find_first_of(std::string_view("\t\n\r\0", 4)) != std::string::npos ||
            (i > 0 && !(data.words[i - 1].text < word)))
            return false;
    }
    return data.words.size() < kMostItems && data.synsets.size() < kMostItems;
}

}  // namespace

bool WriteClueFile(const std::string& base, const ClueData& data, std::string& error) {
    if (!FitsFormat(data)) {
        error = "de omschrijvingen passen niet in het bestand (woorden niet oplopend of te veel)";
        return false;
    }
    const std::string name = ClueFileName(base);
    const std::string temporary = name + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "kan " + temporary + " niet schrijven: " + SystemErrorText(errno);
        return false;
    }
    std::string head = std::string(kMagic) + "\nGEVOUWEN " + (data.folded ? "1" : "0") + "\n";
    char line[128];
    const std::vector<WordFileStamp> stamps = StampWordFiles(base);
    for (int i = 0; i < kFileCount; ++i) {
        std::snprintf(line, sizeof line, "BESTAND %02d %" PRId64 " %016" PRIx64 "\n",
                      kMinWordLength + i, stamps[i].size, stamps[i].hash);
        head += line;
    }
    std::uint64_t parts[8] = {};
    const std::string tables = Tables(data, parts);
    std::string partsLine = "DELEN ";
    const std::size_t tablesAtGuess = head.size() + 200;  // the two lines below fit in 200
    const std::size_t tablesAt = (tablesAtGuess + 7) / 8 * 8;
    partsLine += std::to_string(tablesAt);
    for (int i = 0; i < 7; ++i)
        partsLine += " " + std::to_string(parts[i]);
    partsLine += " ";
    const std::size_t sumAt = head.size() + partsLine.size();
    partsLine += "0000000000000000\nEINDE\n";
    std::string file = head + partsLine;
    file.resize(tablesAt, '\0');
    file += tables;
    std::snprintf(line, sizeof line, "%016" PRIx64, CountFileSum(file, sumAt));
    file.replace(sumAt, 16, line);

    std::size_t done = 0;
    bool written = true;
    while (written && done < file.size()) {
        const ssize_t put = ::write(fd, file.data() + done, file.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        written = put > 0;
        if (written)
            done += static_cast<std::size_t>(put);
    }
    int fault = written ? 0 : (errno != 0 ? errno : EIO);
    if (fault == 0 && ::fsync(fd) != 0)
        fault = errno;
    if (::close(fd) != 0 && fault == 0)
        fault = errno;
    if (fault == 0 && ::rename(temporary.c_str(), name.c_str()) != 0)
        fault = errno;
    if (fault != 0) {
        error = "kan " + name + " niet schrijven: " + SystemErrorText(fault);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace lexikorn
