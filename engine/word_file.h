// Word files: one word per line, one file per word length.
//
// A file is read as a text-mode C stream would read it, in pieces of at most
// 299 bytes, but with large block reads and without copying a line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "line_probe.h"

namespace lexikorn {

inline constexpr int kMaxBasePathChars = 259;

// The file of words of `length` letters (2 to 19) in the set named by `base`:
// "%s%02d.DOC".
std::string WordFileName(std::string_view base, int length);

// Size in bytes of the file at `path`, or -1 when it cannot be opened for reading
// (missing, a folder, no permission).
std::int64_t WordFileSize(const std::string& path);

// Reads a word file line by line. A CR before LF is dropped, 0x1A ends the data,
// a line longer than 298 characters comes in pieces of at most 299 bytes (newline
// included), an empty line is an empty word, a last line without newline is whole.
// A read error ends the file as its end does.
class WordFileReader {
  public:
    WordFileReader() = default;
    ~WordFileReader();
    WordFileReader(const WordFileReader&) = delete;
    WordFileReader& operator=(const WordFileReader&) = delete;

    // False when the file cannot be opened for reading.
    bool Open(const std::string& path);
    void Close();

    // The next word without its newline; valid until the next call. False at
    // the end of the data.
    bool NextLine(std::string_view& word);

    // Bytes of the file consumed so far, as stored (a CR counted).
    std::int64_t Position() const;

    // False while no byte read so far from this file is a NUL byte: every
    // line is then a whole word (a word ends at a NUL).
    bool MayHoldNul() const { return mayHoldNul; }

    // Passes over at most `maxLines` whole lines that fail `probe` (not empty)
    // and returns how many it passed. Each line passed over is one that
    // NextLine would have returned as one word failing the probe. Stops in
    // front of a line that may pass it, that NextLine would return in pieces,
    // or that has not been read yet; NextLine then goes on from there.
    std::size_t SkipLinesFailing(const LineProbe& probe, std::size_t maxLines);

  private:
    bool Refill();

    std::FILE* file = nullptr;
    std::vector<char> buffer;
    std::size_t begin = 0;          // first unread byte in buffer
    std::size_t end = 0;            // one past the last valid byte in buffer
    std::int64_t bufferOffset = 0;  // file offset of buffer[0]
    bool atEof = false;
    bool mayHoldNul = false;
    std::string piece;  // a piece that spans two blocks, or one with a CR inside
};

}  // namespace lexikorn
