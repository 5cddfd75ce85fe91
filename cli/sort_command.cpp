// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli sort": "Sorteer" on a result list read from stdin.
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "commands.h"
#include "line_writer.h"
#include "list_reader.h"
#include "list_sort.h"
#include "text/cp1252.h"
#include "text/system_error_text.h"

namespace lexikorn {

namespace {

// Turns each line into Windows-1252 ended by one line feed, moved to the
// front of the block: never longer than it was read, and the spare byte ends
// a last line without a line end. The new size; a line that is no text is
// told by its number in `badLine`.
std::size_t NormalizeLines(InputBlock& input, bool raw, std::size_t& badLine) {
    char* const data = input.data;
    std::size_t read = 0;
    std::size_t written = 0;
    std::size_t lines = 0;
    while (read < input.size) {
        const auto* newline =
            static_cast<const char*>(std::memchr(data + read, '\n', input.size - read));
        const std::size_t end =
            newline == nullptr ? input.size : static_cast<std::size_t>(newline - data);
        std::string_view text(data + read, end - read);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        ++lines;
        if (raw || IsAscii(text)) {
            std::memmove(data + written, text.data(), text.size());
            written += text.size();
        } else {
            const std::optional<std::string> converted = Utf8ToCp1252(text);
            if (!converted) {
                badLine = lines;
                return 0;
            }
            std::memcpy(data + written, converted->data(), converted->size());
            written += converted->size();
        }
        data[written++] = '\n';
        read = end + 1;
    }
    return written;
}

int RunSort(CommandContext& context, const CommandLine& line) {
    if (!line.positionals.empty())
        return context.Usage("sort neemt geen argumenten: " + line.positionals[0]);
    ListSortOrder order;
    if (const std::string* text = line.Get("order")) {
        const auto value = ParseWholeNumber(*text);
        if (!value || *value < 0 || *value > 3) {
            return context.Usage("--order verwacht 0, 1, 2 of 3, niet: " + *text);
        }
        order.sortState = static_cast<int>(*value);
    }
    if (line.Has("rank") && line.Has("order"))
        return context.Usage("--rank en --order gaan niet samen: --rank is zelf de volgorde");
    if (auto fault = CountsOnlyOptions(line, "sort"))
        return context.Usage(fault->message);
    if (auto fault = ReadScoreGame(line, order.game))
        return context.Usage(fault->message);
    if (order.game && line.Has("order"))
        return context.Usage("--score en --order gaan niet samen: --score is zelf de volgorde");
    std::string base;
    if (line.Has("rank") || line.Has("show-counts")) {
        if (auto fault = context.ChooseBase(line, base))
            return context.Usage(fault->message);
    }
    const CountTable* counts = context.LoadCounts(line, base);
    order.counts = counts;
    order.rank = line.Has("rank") && counts != nullptr;
    order.showCounts = line.Has("show-counts");
    if (order.game) {
        order.rank = true;
        order.showCounts = true;
    }
    const bool raw = line.Has("raw");
    // The list is held as the block it was read in plus an offset a line, so
    // that a long list costs little more than its own size.
    InputBlock input;
    errno = 0;
    if (!input.Read(context.streams.in))
        return context.Failure("kan de lijst niet van stdin lezen: " +
                               SystemErrorText(errno != 0 ? errno : EIO));
    std::size_t badLine = 0;
    const std::size_t size = NormalizeLines(input, raw, badLine);
    if (badLine != 0)
        return context.Failure(BadLineMessage(badLine));
    LineWriter writer(context.streams.out, raw);
    SortResultList(input.data, size, order, writer);
    return writer.Finish() ? kExitOk : context.WriteFailed(writer.Error());
}

}  // namespace

Command SortCommand() {
    return {
        .name = "sort",
        .options = {{"raw", false},
                    {"base", true},
                    {"source", true},
                    {"rank", false},
                    {"show-counts", false},
                    {"score", true},
                    {"order", true}},
        .summary =
            "  lexikorn-cli sort [--order N]             een resultatenlijst van stdin "
            "sorteren (\"Sorteer\")\n",
        .help =
            "Alleen voor sort:\n"
            "  --order N                0 oplopend (standaard), 1 aflopend, 2 achterstevoren "
            "oplopend,\n"
            "                           3 achterstevoren aflopend\n",
        .run = RunSort,
    };
}

}  // namespace lexikorn
