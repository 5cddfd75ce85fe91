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

    // The next line, whole, valid until the next call; false at the end of
    // the input, and on a fault, which `fault` then describes. A line of more
    // than kMaxLineBytes bytes is not held: it comes as an empty line with
    // `tooLong` set (and is still checked to be text), so that it can be
    // passed over whole.
    bool Next(std::string_view& line);

    std::optional<std::string> fault;
    bool tooLong = false;  // the line Next gave last was too long to hold
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

  private:
    bool Take(std::string_view text, std::string_view& line);
    // Checks the bytes of a line too long to hold as they come, `carry`
    // holding a character cut by a block's end. False on a fault.
    bool CheckUnheld(std::string_view bytes, bool lineEnds);

    std::FILE* in;
    bool raw;
    char block[65536];
    std::size_t got = 0;
    std::size_t at = 0;
    bool ended = false;
    std::string partial;    // a line that runs over the end of the block
    bool overlong = false;  // the line being read is past kMaxLineBytes
    std::string carry;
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
