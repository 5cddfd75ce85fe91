// SPDX-License-Identifier: GPL-3.0-or-later
// The output of lexikorn-cli's list commands: lines in Windows-1252 written to
// a stream in UTF-8 (or as bytes with --raw), and the window services of a
// search whose result list is that stream.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "line_output.h"
#include "scan/search_session.h"
#include "services/window_services.h"
#include "text/cp1252.h"

namespace lexikorn {

// Windows-1252 and UTF-8 agree on ASCII, which nearly every line is.
inline bool IsAscii(std::string_view text) {
    // No early exit: the loop is then done sixteen bytes a step.
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// Writes the list to stdout as it grows, so that even a search with a huge
// maximum needs no memory for its results. Lines are gathered into blocks of
// 64 KB: one write for many lines, and no allocation per line. On a terminal
// the lines found so far also go out whenever the search looks up from its
// scan (Pump), so that a person sees them come.
class LineWriter final : public LineOutput {
  public:
    LineWriter(std::FILE* out, bool raw);
    ~LineWriter() override { Flush(); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    void Write(std::string_view line) override {
        if (failed)
            return;
        // A huge line goes out a block at a time, never copied whole.
        while (line.size() > kBlockBytes) {
            WriteBlock(line.substr(0, kBlockBytes));  // which converts as needed
            line.remove_prefix(kBlockBytes);
        }
        // Windows-1252 and UTF-8 agree on ASCII, which nearly every word is.
        if (raw || IsAscii(line))
            text.append(line);
        else
            text.append(Cp1252ToUtf8(line));
        text += '\n';
        if (text.size() >= kBlockBytes)
            Flush();
    }
    // Lines that stand in `block` each with its newline, as Write would write them.
    void WriteBlock(std::string_view block) {
        if (failed)
            return;
        if (raw || IsAscii(block)) {
            // A big block goes out as it is, without a copy.
            if (text.size() + block.size() >= kBlockBytes) {
                Flush();
                if (!failed && std::fwrite(block.data(), 1, block.size(), out) != block.size())
                    Fail();
                return;
            }
            text.append(block);
        } else {
            text.append(Cp1252ToUtf8(block));
        }
        if (text.size() >= kBlockBytes)
            Flush();
    }
    // True when every line reached the stream.
    bool Finish() {
        Flush();
        if (!failed && (std::fflush(out) != 0 || std::ferror(out) != 0))
            Fail();
        return !failed;
    }
    // The cause of the failure (an errno value).
    int Error() const { return error; }
    // Seen only once the block holding the failed line has been written.
    bool Failed() const { return failed; }
    void Pump() {
        if (terminal) {
            Flush();
            if (!failed && std::fflush(out) != 0)
                Fail();
        }
    }

  private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    void Flush() {
        if (!failed && !text.empty() &&
            std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
            Fail();
        }
        text.clear();
    }
    void Fail() {
        failed = true;
        error = errno != 0 ? errno : EIO;
    }

    std::FILE* out;
    bool raw;
    bool terminal;
    bool failed = false;
    int error = 0;
    std::string text;
};

// The window of a command-line search: the result list is stdout. During
// "&Ga zoeken" the list is emptied once at the start and then only appended
// to, so nothing needs to be kept.
class StreamWindowServices final : public WindowServices {
  public:
    explicit StreamWindowServices(LineWriter& writer) : writer(writer) {}

    void AppendLine(std::string_view line) override {
        ++count;
        writer.Write(line);
    }
    void AppendLines(std::string_view block, std::span<const std::size_t> ends) override {
        count += static_cast<int>(ends.size());
        writer.WriteBlock(block);
    }
    void ClearLines() override { count = 0; }
    int LineCount() const override { return count; }
    std::string LineText(int) const override { return {}; }
    void DeleteFirstLines(int lines) override { count = lines >= count ? 0 : count - lines; }
    std::vector<int> SelectedIndices() const override { return {}; }
    int FindHistoryPrefix(std::string_view) const override { return -1; }
    void AddHistory(std::string_view) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetTitle(std::string_view) override {}
    void ShowMessage(std::string_view text, std::string_view, MessageIcon) override {
        messages.emplace_back(text);
    }
    // Nobody reads a closed stdout: stop the scan instead of reading on.
    // Past the deadline the scan stops too, with the lines found so far.
    void PumpMessages() override {
        writer.Pump();
        if (session == nullptr)
            return;
        if (writer.Failed())
            session->OnInterrupt();
        else if (deadline && std::chrono::steady_clock::now() >= *deadline)
            session->OnTimeLimit();
    }

    SearchSession* session = nullptr;
    std::optional<std::chrono::steady_clock::time_point> deadline;  // of --time-limit
    std::vector<std::string> messages;

  private:
    LineWriter& writer;
    int count = 0;
};

}  // namespace lexikorn
