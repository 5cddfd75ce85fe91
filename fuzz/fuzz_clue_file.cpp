// SPDX-License-Identifier: GPL-3.0-or-later
// The clue-file loader and the look-up on damaged and hostile files. The low
// two bits of the first byte choose how the rest becomes a clue file:
//   0  the bytes as they are: the head's checks and the refusals;
//   1  the same with the checksum on the DELEN line made to fit, so that
//      tables holding anything at all reach the table checks;
//   2  a small file of the program's own making whose table bytes the rest
//      changes (three bytes an edit: where, twice, and the new byte), the
//      checksum made to fit.
// A table that loads must find each of its words where it stands, and a
// look-up of any clue (the input's last 64 bytes) must stay inside the file.

#include <unistd.h>

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "clue/clue_file.h"
#include "clue/clue_lookup.h"
#include "rank/count_table.h"

using namespace lexikorn;

namespace {

// Where the 16 digits of the DELEN line's checksum are, if it has them.
std::size_t SumAt(std::string_view file) {
    const std::size_t line = file.find("\nDELEN ");
    if (line == std::string_view::npos)
        return std::string_view::npos;
    const std::size_t end = file.find('\n', line + 1);
    if (end == std::string_view::npos || end < line + 17)
        return std::string_view::npos;
    return end - 16;
}

void PutSum(std::string& file) {
    const std::size_t at = SumAt(file);
    if (at == std::string_view::npos)
        return;
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016" PRIx64, CountFileSum(file, at));
    file.replace(at, 16, sum, 16);
}

// A small clue file as the writer makes it, in memory: the writer's own
// file for a set that has no word files.
const std::string& MadeFile() {
    static const std::string& made = *new std::string([] {
        char folder[] = "/tmp/fuzz-clue-file-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            std::abort();
        const std::string base = std::string(folder) + "/SET";
        ClueData data;
        data.folded = true;
        for (const char* word : {"BOOM", "DJ", "EIK", "HOUT", "LARVE", "RUPS", "TREE"})
            data.words.push_back({word, kClueInSet, {}});
        data.words[1].flags = kClueEnglish | kClueAbbreviation;
        data.words[6].flags = kClueEnglish;
        data.synsets.resize(3);
        data.synsets[0] = {{0}, {6}, {1u << 4 | 2, 2u << 4 | 5}};  // BOOM: EIK a kind, HOUT a part
        data.synsets[1] = {{2}, {}, {0u << 4 | 1}};
        data.synsets[2] = {{3, 4, 5}, {1}, {}};
        data.words[0].senses = {0};
        data.words[2].senses = {1};
        data.words[4].senses = {2};
        std::string error;
        if (!WriteClueFile(base, data, error))
            std::abort();
        std::size_t size = 0;
        int code = 0;
        const std::shared_ptr<const char> bytes =
            LoadWholeFile(ClueFileName(base), CountFileMemory::Read, size, code);
        if (!bytes)
            std::abort();
        std::string text(bytes.get(), size);
        std::remove(ClueFileName(base).c_str());
        ::rmdir(folder);
        return text;
    }());
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string file;
    switch (choice & 3) {
        case 0:
            file.assign(input);
            break;
        case 1:
            file.assign(input);
            PutSum(file);
            break;
        default: {
            file = MadeFile();
            const std::size_t tables = file.find("EINDE\n") + 6;
            for (std::size_t at = 0; at + 3 <= input.size() && at < 96; at += 3) {
                const auto where =
                    static_cast<std::size_t>(static_cast<unsigned char>(input[at])) * 256 +
                    static_cast<unsigned char>(input[at + 1]);
                file[tables + where % (file.size() - tables)] = input[at + 2];
            }
            PutSum(file);
            break;
        }
    }
    ClueTable table;
    std::string error;
    if (!table.Parse(file, error)) {
        if (error.empty())
            std::abort();  // refused without a message
        return 0;
    }
    for (std::uint32_t w = 0; w < table.WordCount(); ++w) {
        const std::optional<std::uint32_t> found = table.Find(table.Word(w));
        if (!found || *found != w)
            std::abort();  // a word the table holds is not found where it stands
    }
    const std::string_view clue = input.substr(input.size() > 64 ? input.size() - 64 : 0);
    for (const std::string_view text : {clue, std::string_view("boom larve DJ eik")}) {
        const ClueCandidates candidates = LookUpClue(table, text);
        for (const auto& [word, candidate] : candidates.All())
            if (word.empty() || candidate.step == ClueStep::None)
                std::abort();
    }
    return 0;
}
