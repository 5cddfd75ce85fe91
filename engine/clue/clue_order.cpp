// SPDX-License-Identifier: GPL-3.0-or-later
#include "clue/clue_order.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "rank/count_table.h"
#include "scan/word_file.h"
#include "services/memory_window_services.h"
#include "text/ij_square.h"
#include "text/system_error_text.h"

namespace lexikorn {

namespace {

// A folder of its own for a set of a few words, gone with this object.
class ScratchSet {
  public:
    ~ScratchSet() {
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
    bool Make(std::string& error) {
        const char* tmpdir = std::getenv("TMPDIR");
        std::string name = std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") +
                           "/lexikorn-clue-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) {
            error = "kan geen tijdelijke map maken in " + name.substr(0, name.rfind('/')) + ": " +
                    SystemErrorText(errno);
            return false;
        }
        folder = name;
        return true;
    }
    // Writes `words` as the set `Base()` and its IJ sibling.
    bool Write(const std::vector<std::string>& words, std::string& error) const {
        for (const bool squares : {false, true}) {
            std::map<int, std::string> files;
            for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
                files[length];
            for (std::string word : words) {
                if (squares)
                    ToIjSquares(word);
                files[std::min<int>(kMaxWordLength, static_cast<int>(word.size()))] += word + '\n';
            }
            const std::string base = squares ? IjSquareBase(Base()) : Base();
            for (const auto& [length, text] : files) {
                const std::string path = WordFileName(base, length);
                std::FILE* file = std::fopen(path.c_str(), "wb");
                const bool written = file != nullptr &&
                                     std::fwrite(text.data(), 1, text.size(), file) == text.size();
                if (file == nullptr || std::fclose(file) != 0 || !written) {
                    error = "kan " + path + " niet schrijven";
                    return false;
                }
            }
        }
        return true;
    }
    std::string Base() const { return folder + "/OMS"; }

  private:
    std::string folder;
};

}  // namespace

const ClueCandidate* ClueOrder::Find(std::string_view line) const {
    return candidates.Find(RankWord(line));
}

RankingServices::LineOrder ClueOrder::Of(bool only, bool showRelation) {
    RankingServices::LineOrder order;
    order.key = [this](std::string_view line, std::uint64_t count) {
        const std::string word = RankWord(line);
        const ClueCandidate* candidate = candidates.Find(word);
        if (candidate != nullptr && candidate->extra)
            seen.insert(word);
        return ClueCandidates::Key(candidate, count);
    };
    if (only)
        order.keep = [this](std::string_view line) { return Find(line) != nullptr; };
    if (showRelation)
        order.note = [this](std::string_view line) {
            const ClueCandidate* candidate = Find(line);
            return std::string(candidate != nullptr ? candidate->Relation() : "-");
        };
    return order;
}

bool ClueOrder::AddMissing(const SearchSettings& settings, RankingServices& ranking,
                           std::string& error) {
    std::vector<std::string> missing;
    for (const auto& [word, candidate] : candidates.All())
        if (candidate.extra && !seen.contains(word) && word.size() >= kMinWordLength)
            missing.push_back(word);
    if (missing.empty())
        return true;
    ScratchSet scratch;
    if (!scratch.Make(error) || !scratch.Write(missing, error))
        return false;
    MemoryWindowServices found;
    SearchSession search(found, {.keepSavedResults = false});
    SearchSettings every = settings;
    every.base = scratch.Base();
    every.maxResults = INT_MAX;
    if (search.OnSearch(every) != SearchOutcome::Completed)
        return true;  // refused for the set already, where the user was told
    for (std::size_t i = 0; i + 1 < found.lines.size(); ++i)  // the last: the status line
        ranking.AddLine(found.lines[i]);
    return true;
}

}  // namespace lexikorn
