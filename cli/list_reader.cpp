// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "line_writer.h"
#include "text/cp1252.h"
#include "text/system_error_text.h"

namespace lexikorn {

std::string BadLineMessage(std::size_t number) {
    return "regel " + std::to_string(number) +
           " van stdin is geen geldige UTF-8 of bevat een teken dat Windows-1252 niet kent "
           "(--raw leest bytes)";
}

bool ListReader::Next(std::string_view& line) {
    if (partialTaken) {
        partial.clear();
        partialChars = 0;
        partialTaken = false;
    }
    for (;;) {
        if (at < got) {
            const char* from = block + at;
            const auto* newline = static_cast<const char*>(std::memchr(from, '\n', got - at));
            if (newline != nullptr && partial.empty() &&
                static_cast<std::size_t>(newline - from) < kPieceChars) {
                at = static_cast<std::size_t>(newline - block) + 1;
                return Take(std::string_view(from, static_cast<std::size_t>(newline - from)), true,
                            line);
            }
            const char* end = newline != nullptr ? newline : block + got;
            for (const char* next = from; next < end; ++next) {
                const bool startsCharacter =
                    raw || (static_cast<unsigned char>(*next) & 0xC0) != 0x80;
                if ((startsCharacter && partialChars == kPieceChars) ||
                    partial.size() >= kMaxPieceBytes) {
                    at = static_cast<std::size_t>(next - block);
                    partialTaken = true;
                    return Take(partial, false, line);
                }
                partial += *next;
                partialChars += startsCharacter ? 1 : 0;
            }
            at = static_cast<std::size_t>(end - block);
            if (newline != nullptr) {
                // A full piece before the newline: the line ends in an empty one.
                partialTaken = true;
                if (partialChars == kPieceChars)
                    return Take(partial, false, line);
                ++at;
                return Take(partial, true, line);
            }
        }
        if (ended) {
            if (partial.empty())
                return false;
            partialTaken = true;
            return Take(partial, true, line);
        }
        got = std::fread(block, 1, sizeof block, in);
        at = 0;
        if (got == 0) {
            ended = true;
            if (std::ferror(in) != 0) {
                fault = "kan de lijst niet van stdin lezen: " + SystemErrorText(errno);
                return false;
            }
        }
    }
}

bool ListReader::Take(std::string_view text, bool endsLine, std::string_view& line) {
    if (!continuing)
        ++number;
    continuing = !endsLine;
    if (endsLine && !text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    if (raw || IsAscii(text)) {
        line = text;
        return true;
    }
    std::optional<std::string> converted = Utf8ToCp1252(text);
    if (!converted) {
        fault = BadLineMessage(number);
        return false;
    }
    lineText = std::move(*converted);
    line = lineText;
    return true;
}

InputBlock::~InputBlock() {
    std::free(data);
}

bool InputBlock::Read(std::FILE* in) {
    std::size_t capacity = 1 << 20;
    struct stat status {};
    const int fd = fileno(in);
    if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        capacity = static_cast<std::size_t>(status.st_size) + 2;
    if (!Grow(capacity))
        return false;
    for (;;) {
        if (room - size < 2 && !Grow(room + room / 2))
            return false;
        const std::size_t got = std::fread(data + size, 1, room - size - 1, in);
        size += got;
        if (got == 0)
            return std::ferror(in) == 0;
    }
}

bool InputBlock::Grow(std::size_t capacity) {
    void* grown = std::realloc(data, capacity);
    if (grown == nullptr)
        return false;
    data = static_cast<char*>(grown);
    room = capacity;
    return true;
}

}  // namespace lexikorn
