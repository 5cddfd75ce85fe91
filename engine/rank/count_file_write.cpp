// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a count file: the words sorted and indexed, the whole text made in
// memory, then put in the old file's place in one rename.
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "pattern/search_request.h"
#include "rank/count_index.h"
#include "rank/count_table.h"
#include "scan/word_file.h"
#include "text/system_error_text.h"

namespace lexikorn {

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

}  // namespace lexikorn
