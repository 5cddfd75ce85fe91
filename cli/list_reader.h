// SPDX-License-Identifier: GPL-3.0-or-later
// The input of lexikorn-cli's commands on a result list (within, sort): the
// list on stdin, a line at a time or whole.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace lexikorn {

// A line of the list on stdin that is no text of Windows-1252.
std::string BadLineMessage(std::size_t number);

// The list on stdin, one line at a time (LF or CR LF, the CR dropped), in
// Windows-1252; a last line without a line end counts. Holds one block of
// input and the line being read, whatever the length of the list.
class ListReader {
  public:
    ListReader(std::FILE* in, bool raw) : in(in), raw(raw) {}

    // The next line, valid until the next call; false at the end of the
    // input, and on a fault, which `fault` then describes. A line longer than
    // a word file holds comes as the word-file reader gives it: in pieces of
    // 299 characters, the rest (perhaps empty) last; so no line is ever held
    // whole, whatever its length.
    bool Next(std::string_view& line);

    std::optional<std::string> fault;

  private:
    // As the word-file reader: 299 characters a piece, newline included.
    static constexpr std::size_t kPieceChars = 299;
    // UTF-8 takes at most 4 bytes a character; broken UTF-8 stops there too.
    static constexpr std::size_t kMaxPieceBytes = 4 * kPieceChars;

    bool Take(std::string_view text, bool endsLine, std::string_view& line);

    std::FILE* in;
    bool raw;
    char block[65536];
    std::size_t got = 0;
    std::size_t at = 0;
    bool ended = false;
    std::string partial;  // a line, or a piece of one, that runs over the end of the block
    std::size_t partialChars = 0;
    bool partialTaken = false;
    bool continuing = false;  // the last piece did not end its line
    std::string lineText;
    std::size_t number = 0;
};

// The whole of stdin in one block of memory that grows in place (realloc
// moves the pages of a large block without copying them), with a byte to
// spare at its end.
class InputBlock {
  public:
    ~InputBlock();
    InputBlock() = default;
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

    bool Read(std::FILE* in);

    char* data = nullptr;
    std::size_t size = 0;

  private:
    bool Grow(std::size_t capacity);
    std::size_t room = 0;
};

}  // namespace lexikorn
