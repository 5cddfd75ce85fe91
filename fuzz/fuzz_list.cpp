// SPDX-License-Identifier: GPL-3.0-or-later
// lexikorn-cli within and sort, which read their list as it comes, against
// the window's commands on the whole list held in memory ("&Doorzoeken" and
// "Sorteer").
//
// The first byte picks the command and its switches; for within, the bytes
// up to the first line feed are the pattern. The rest is stdin, in which a
// byte 0x01 followed by a byte C and a byte N stands for C written 290 + 16 N
// times (at most 64 KB of such runs an input): long lines, around and far
// past a word file's 299 characters, come cheaply. Each line, however long,
// is one line, matched or passed over whole, as the window matches it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "import.h"
#include "pattern/search_request.h"
#include "result_commands.h"
#include "scan/search_session.h"
#include "services/memory_window_services.h"
#include "text/cp1252.h"

using namespace lexikorn;

namespace {

// Sends the same bytes down two routes and aborts when they disagree: RunCli on memory-backed
// streams, and the window's command on lines held in a MemoryWindowServices. The CLI runs first in
// both branches; its status and its captured stdout are then held against what the second route
// leads one to expect. Status 2 stands for text that cannot be converted, 1 for a refused pattern,
// and with either of them stdout must be empty.
struct Outcome {
    int status = 0;
    std::string out;
};

// The CLI on `input`, its stdout caught.
Outcome RunOnInput(const std::vector<std::string>& args, std::string_view input) {
    // fmemopen takes a writable buffer and reads from it in place, so the copy has to outlive the
    // stream. It may refuse a size of zero, hence /dev/null for empty input.
    std::string copy(input);
    std::FILE* in =
        copy.empty() ? std::fopen("/dev/null", "rb") : fmemopen(copy.data(), copy.size(), "rb");
    char* outText = nullptr;
    std::size_t outSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = std::fopen("/dev/null", "wb");
    if (in == nullptr || out == nullptr || err == nullptr)
        std::abort();
    Outcome outcome;
    outcome.status = RunCli(args, "", CliStreams{in, out, err});
    std::fclose(in);
    // open_memstream settles outText and outSize only at a flush or close, so this comes before
    // the assign. The buffer is then ours to free.
    std::fclose(out);
    std::fclose(err);
    outcome.out.assign(outText, outSize);
    std::free(outText);
    return outcome;
}

// The list as the window would hold it; nothing when a line is no text.
std::optional<std::vector<std::string>> ListLines(std::string_view input, bool raw) {
    std::vector<std::string> lines;
    while (!input.empty()) {
        // A final line feed starts no further line: "a\nb" and "a\nb\n" both give two lines, "\n"
        // gives one empty line.
        const std::size_t end = input.find('\n');
        std::string_view text = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        // Just one CR goes, so "a\r\r\n" keeps "a\r"; a last line without a line feed loses its CR
        // too.
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        std::optional<std::string> line = raw ? std::string(text) : Utf8ToCp1252(text);
        if (!line)
            return std::nullopt;
        lines.push_back(std::move(*line));
    }
    return lines;
}

// Every line gets a line feed, so input "a" is expected back as "a\n".
std::string Printed(const std::vector<std::string>& lines, bool raw) {
    std::string text;
    for (const std::string& line : lines) {
        text += raw ? line : Cp1252ToUtf8(line);
        text += '\n';
    }
    return text;
}

// `input` with its runs written out.
std::string WithRuns(std::string_view input) {
    std::string text;
    std::size_t runs = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] != '\x01' || i + 2 >= input.size()) {
            text += input[i];
            continue;
        }
        const std::size_t length = 290 + 16 * static_cast<unsigned char>(input[i + 2]);
        if (runs + length <= 65536) {
            text.append(length, input[i + 1]);
            runs += length;
        }
        i += 2;
    }
    return text;
}

// The index is taken modulo 10 and the SearchTypeFromName result is dereferenced unchecked: a
// change here must keep both in step.
constexpr const char* kTypes[] = {"volgorde", "anagram", "set", "subset",   "frequentie",
                                  "stapel",   "product", "som", "telefoon", "anagram-2"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned switches = data[0];
    const std::string input =
        WithRuns(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::string_view rest(input);
    const bool raw = (switches & 0x02) != 0;

    if ((switches & 0x01) == 0) {
        const int order = static_cast<int>((switches >> 2) & 3);
        std::vector<std::string> args = {"sort", "--order", std::to_string(order)};
        if (raw)
            args.push_back("--raw");
        const Outcome outcome = RunOnInput(args, rest);
        const auto lines = ListLines(rest, raw);
        if (!lines) {
            if (outcome.status != 2 || !outcome.out.empty())
                std::abort();
            return 0;
        }
        MemoryWindowServices window;
        window.lines = *lines;
        int sortState = order;
        OnSort(window, sortState);
        if (outcome.status != 0 || outcome.out != Printed(window.lines, raw))
            std::abort();
        return 0;
    }

    // within: the pattern first.
    const std::size_t patternEnd = rest.find('\n');
    if (patternEnd == std::string_view::npos)
        return 0;
    const std::string given(rest.substr(0, patternEnd));
    rest.remove_prefix(patternEnd + 1);
    const char* typeName = kTypes[(switches >> 2) % 10];
    const int maxResults = 1 + static_cast<int>((switches >> 6) & 3) * 3;
    std::vector<std::string> args = {"within", "--type", typeName, "--max",
                                     std::to_string(maxResults)};
    if (raw)
        args.push_back("--raw");
    if ((switches & 0x80) != 0)
        args.push_back("--lower");
    args.push_back("--");
    args.push_back(given);
    const Outcome outcome = RunOnInput(args, rest);

    std::optional<std::string> pattern =
        raw ? std::optional<std::string>(given) : Utf8ToCp1252(given);
    if (!pattern || pattern->size() > static_cast<std::size_t>(kMaxPatternChars)) {
        if (outcome.status != 2 || !outcome.out.empty())
            std::abort();
        return 0;
    }
    UpperCaseCp1252(*pattern);
    SearchSettings options;
    options.patternText = *pattern;
    int count = 0;
    options.type = *SearchTypeFromName(typeName, count);
    options.maxResults = maxResults;

    // The pattern is judged before the list is read.
    MemoryWindowServices window;
    SearchSession session(window, {.keepSavedResults = false});
    options.anagramMinusCount = count;
    options.upperCaseOutput = (switches & 0x80) == 0;
    const auto lines = ListLines(rest, raw);
    window.lines = lines.value_or(std::vector<std::string>{});
    const SearchOutcome searched = session.OnSearchWithin(options);
    if (searched == SearchOutcome::PatternRefused) {
        if (outcome.status != 1 || !outcome.out.empty())
            std::abort();
        return 0;
    }
    if (!lines) {
        if (outcome.status != 2 || !outcome.out.empty())
            std::abort();
        return 0;
    }
    if (outcome.status != 0 || outcome.out != Printed(window.lines, raw))
        std::abort();
    return 0;
}
