// SPDX-License-Identifier: GPL-3.0-or-later
// Word files: one word per line, one file per word length.
//
// A file is read as a text-mode C stream would read it, in pieces of at most
// 299 bytes, but with large block reads and without copying a line.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "prefilter/line_probe.h"
#include "text/simd.h"

namespace lexikorn {

inline constexpr int kMaxBasePathChars = 259;

// The file of words of `length` letters (2 to 19) in the set named by `base`:
// "%s%02d.DOC".
std::string WordFileName(std::string_view base, int length);

// Why a word file did not open, when the system gave no error: it is a FIFO,
// a device or a socket. A word file is a regular file; anything else could
// block a read for ever or never end, so it is passed over as a missing file.
inline constexpr int kNotRegularFile = -1;

// Opens the regular file at `path` for reading without waiting, whatever the
// file is (a FIFO opened without O_NONBLOCK waits for a writer). Returns the
// descriptor and the file's size in `size`, or -1 with `error` set to errno,
// EISDIR for a folder or kNotRegularFile for a FIFO, device or socket.
int OpenRegularFile(const std::string& path, std::int64_t& size, int& error);

// Size in bytes of the file at `path` as it is now, or -1 when it cannot be
// opened for reading: missing, no permission, a folder (EISDIR), not a regular
// file (kNotRegularFile). `error` then holds why. Never waits, whatever the
// file is.
std::int64_t WordFileSize(const std::string& path, int& error);
std::int64_t WordFileSize(const std::string& path);

// Reads a word file line by line. A CR before LF is dropped, 0x1A ends the data,
// a line longer than 298 characters comes in pieces of at most 299 bytes (newline
// included), an empty line is an empty word, a last line without newline is whole.
// A read error ends the file as its end does, and so does the size that the
// file had when it was opened: a file that grows while it is read is read up to
// that size.
class WordFileReader {
  public:
    WordFileReader() = default;
    ~WordFileReader();
    WordFileReader(const WordFileReader&) = delete;
    WordFileReader& operator=(const WordFileReader&) = delete;

    // False when the file cannot be opened for reading, as WordFileSize.
    bool Open(const std::string& path);
    // Opens the lines that start in [from, to) among the first `limit` bytes
    // of the file, and reads them as if they were the whole file: a line that
    // starts there is read to its end (past `to`), one that started in front
    // of `from` is left to the stretch before. So stretches that meet give
    // every line of the file once, read as Open would read it. Position()
    // counts from the file's start. False as Open.
    bool OpenStretch(const std::string& path, std::int64_t from, std::int64_t to,
                     std::int64_t limit);
    void Close();

    // The next word without its newline; valid until the next call. False at
    // the end of the data. The 32 bytes from word.data() can be read.
    bool NextLine(std::string_view& word) {
        const std::string_view next = NextWord();
        if (next.data() == nullptr)
            return false;
        word = next;
        return true;
    }

    // NextLine's word, or a view whose data() is null at the end of the data.
    std::string_view NextWord() {
#if LEXIKORN_SSE2
        // Nearly all lines are shorter than 32 bytes: two compares find their
        // end. The data always has 32 readable bytes after `end`.
        if (end - begin >= 32) {
            const char* at = data + begin;
            const unsigned mask = NewlineBits(at);
            if (mask != 0) {
                std::size_t length = static_cast<std::size_t>(std::countr_zero(mask));
                begin += length + 1;
                // CR LF reads as a newline.
                if (length > 0 && at[length - 1] == '\r')
                    --length;
                return {at, length};
            }
        }
#endif
        return NextWordSlow();
    }

    // Bytes of the file consumed so far, as stored (a CR counted).
    std::int64_t Position() const;
    // The file's size when it was opened: the most it will read.
    std::int64_t Size() const {
        return size;
    }

    // False while no byte read so far from this file is a NUL byte: every
    // line is then a whole word (a word ends at a NUL).
    bool MayHoldNul() const {
        return mayHoldNul;
    }

    // True once a 0x1A has ended the data: whatever the file holds after it
    // is not read, in this stretch or any later one.
    bool EndOfDataSeen() const {
        return endOfDataSeen;
    }

    // Passes over at most `maxLines` whole lines that fail `probe` (not empty)
    // and returns how many it passed. Each line passed over is one that
    // NextLine would have returned as one word failing the probe, or, a
    // short one, `prefilterRef`. Stops in front of a line that may pass them,
    // that NextLine would return in pieces, or that has not been read yet;
    // NextLine then goes on from there. Sets `passes` when the line in front
    // is known to pass `prefilterRef`.
    std::size_t SkipLinesFailing(const LineProbe& probe, std::size_t maxLines,
                                 PrefilterRef& prefilterRef, bool& passes);

    // Passes over at most `maxLines` whole lines whose word fails `test`
    // (test.Padded(word) is false; it may read the 32 bytes from
    // word.data()) and returns how many it passed. Looks only at short lines
    // already read from a file without NUL bytes, which NextLine would return
    // whole; stops in front of any other line and of a line that passes, and
    // then sets `passes` to whether the line in front is known to pass.
    // Where an out-of-line copy lands otherwise shifts its loop against the
    // cache lines: the Set scan measured 22% slower for it. On a line of its
    // own it runs alike in every build.
    template <class Test>
    [[gnu::aligned(64)]] std::size_t SkipWordsFailing(const Test& test, std::size_t maxLines,
                                                      bool& passes) {
        passes = false;
        std::size_t skipped = 0;
#if LEXIKORN_SSE2
        if (mayHoldNul)
            return 0;
        // The newlines of 64 bytes at a time are found at once, so that
        // finding a line's end does not wait for the end of the line before.
        while (skipped < maxLines && end - begin >= 64) {
            const char* chunk = data + begin;
            std::uint64_t newlines = NewlineBits(chunk) | std::uint64_t{NewlineBits(chunk + 32)}
                                                              << 32;
            if (newlines == 0)
                break;
            std::size_t start = 0;  // of the line in the chunk
            do {
                const auto newline = static_cast<std::size_t>(std::countr_zero(newlines));
                std::size_t length = newline - start;
                // CR LF reads as a newline.
                if (length > 0 && chunk[newline - 1] == '\r')
                    --length;
                if (test.Padded(std::string_view(chunk + start, length))) {
                    begin += start;
                    passes = true;
                    return skipped;
                }
                ++skipped;
                start = newline + 1;
                newlines &= newlines - 1;
            } while (newlines != 0 && skipped < maxLines);
            begin += start;
        }
#else
        (void)test;
        (void)maxLines;
#endif
        return skipped;
    }

  private:
#if LEXIKORN_SSE2
    // Bit i for a newline at[i], i below 32.
    static unsigned NewlineBits(const char* at) {
        const __m128i newline = _mm_set1_epi8('\n');
        const auto low = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), newline)));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16)), newline)));
        return low | high << 16;
    }
#endif
    std::string_view NextWordSlow();
    // Takes over `fd` (positioned at `first`) for the bytes [first, last).
    bool Start(int fd, std::int64_t first, std::int64_t last);
    bool Refill();
    // Looks at the bytes just added, [end, end + count) of data: notes a NUL,
    // stops at 0x1A. Sets end.
    void TakeBytes(std::size_t count);

    std::FILE* file = nullptr;
    std::vector<char> buffer;
    // buffer.data() while a file is open, else null. The 32 bytes after
    // `end` can always be loaded.
    const char* data = nullptr;
    std::size_t begin = 0;          // first unread byte in buffer
    std::size_t end = 0;            // one past the last valid byte in buffer
    std::int64_t bufferOffset = 0;  // file offset of buffer[0]
    std::int64_t size = 0;          // at opening
    std::int64_t unread = 0;        // of `size`, not read yet
    bool atEof = false;
    bool mayHoldNul = false;
    bool endOfDataSeen = false;
};

}  // namespace lexikorn
