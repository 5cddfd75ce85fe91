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
    partial.clear();
    overlong = false;
    tooLong = false;
    for (;;) {
        if (at < got) {
            const char* from = block + at;
            const auto* newline = static_cast<const char*>(std::memchr(from, '\n', got - at));
            const char* end = newline != nullptr ? newline : block + got;
            const std::string_view piece(from, static_cast<std::size_t>(end - from));
            at = static_cast<std::size_t>(end - block) + (newline != nullptr ? 1 : 0);
            if (newline != nullptr && partial.empty() && !overlong)
                return Take(piece, line);  // the whole line lies in the block
            if (!overlong && partial.size() + piece.size() > kMaxLineBytes) {
                overlong = true;
                carry.clear();
                if (!CheckUnheld(partial, false))
                    return false;
                partial.clear();
            }
            if (overlong) {
                if (!CheckUnheld(piece, newline != nullptr))
                    return false;
            } else {
                partial.append(piece);
            }
            if (newline == nullptr)
                continue;
        } else if (!ended) {
            got = std::fread(block, 1, sizeof block, in);
            at = 0;
            if (got == 0) {
                ended = true;
                if (std::ferror(in) != 0) {
                    fault = "kan de lijst niet van stdin lezen: " + SystemErrorText(errno);
                    return false;
                }
            }
            continue;
        } else if (partial.empty() && !overlong) {
            return false;
        } else if (overlong && !CheckUnheld({}, true)) {
            return false;
        }
        // The line ends here: at its newline, or at the end of the input.
        if (!overlong)
            return Take(partial, line);
        ++number;
        tooLong = true;
        line = {};
        return true;
    }
}

bool ListReader::CheckUnheld(std::string_view bytes, bool lineEnds) {
    if (raw)
        return true;
    carry.append(bytes);
    // Up to the last character that may be cut; all of it at the line's end.
    std::size_t whole = carry.size();
    if (!lineEnds) {
        while (whole > 0 && carry.size() - whole < 4 &&
               (static_cast<unsigned char>(carry[whole - 1]) & 0xC0) == 0x80)
            --whole;
        if (whole > 0 && static_cast<unsigned char>(carry[whole - 1]) >= 0xC0)
            --whole;
    } else if (!carry.empty() && carry.back() == '\r') {
        carry.pop_back();
        whole = carry.size();
    }
    if (!IsAscii(std::string_view(carry).substr(0, whole)) &&
        !Utf8ToCp1252(std::string_view(carry).substr(0, whole))) {
        fault = BadLineMessage(number + 1);
        return false;
    }
    carry.erase(0, whole);
    return true;
}

bool ListReader::Take(std::string_view text, std::string_view& line) {
    ++number;
    if (!text.empty() && text.back() == '\r')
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
