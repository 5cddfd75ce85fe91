// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/word_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include "text/simd.h"

namespace lexikorn {

namespace {

// Large reads keep the per-line cost down to a memchr; a word file of the
// biggest set is a few megabytes. A block of 128 KB is still read back from
// the cache it was just copied into; 256 KB measured a little slower.
// (Mapping the file instead saves the copy but costs more in page faults on
// the virtual machines measured.)
constexpr std::size_t kBlockBytes = 128 * 1024;
// A line is read into 300 bytes: at most 299 characters, newline included.
constexpr std::size_t kPieceChars = 299;
constexpr char kEndOfData = 0x1A;
// Room after a block for two 16-byte loads that start inside it.
constexpr std::size_t kSlackBytes = 32;

// Newlines in [from, to). The scan counts every line it passes over, so this
// runs over most of a file when few lines can match: sixteen bytes a step,
// the last step too. Reads up to 15 bytes past `to`, which the block's slack
// allows.
std::size_t CountNewlines(const char* from, const char* to) {
    std::size_t count = 0;
#if LEXIKORN_SSE2
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    const __m128i positions = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    while (from < to) {
        // Each byte counter takes at most 255 steps before it is summed.
        __m128i counters = zero;
        for (int step = 0; step < 255 && from < to; ++step, from += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            __m128i found = _mm_cmpeq_epi8(bytes, newline);
            if (to - from < 16) {
                const __m128i inside =
                    _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(to - from)), positions);
                found = _mm_and_si128(found, inside);
            }
            counters = _mm_sub_epi8(counters, found);
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#else
    for (; from < to; ++from)
        count += *from == '\n';
#endif
    return count;
}

// The first NUL or 0x1A in [from, from + size), or null.
const char* FindNulOrEndOfData(const char* from, std::size_t size) {
    const char* const to = from + size;
#if LEXIKORN_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i endOfData = _mm_set1_epi8(kEndOfData);
    auto special = [&](const char* at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return _mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(bytes, endOfData));
    };
    while (to - from >= 64) {
        const __m128i any = _mm_or_si128(_mm_or_si128(special(from), special(from + 16)),
                                         _mm_or_si128(special(from + 32), special(from + 48)));
        if (_mm_movemask_epi8(any) != 0)
            break;
        from += 64;
    }
    while (to - from >= 16) {
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special(from)));
        if (mask != 0)
            return from + std::countr_zero(mask);
        from += 16;
    }
#endif
    for (; from < to; ++from) {
        if (*from == '\0' || *from == kEndOfData)
            return from;
    }
    return nullptr;
}

// The first newline in [from, from + size), or null. Most lines are shorter
// than sixteen bytes: one compare finds their end. Reads up to 15 bytes past
// the range, which the block's slack allows.
const char* FindNewline(const char* from, std::size_t size) {
#if LEXIKORN_SSE2
    if (size == 0)
        return nullptr;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    if (size < 16)
        mask &= (1u << size) - 1;
    if (mask != 0)
        return from + std::countr_zero(mask);
    if (size <= 16)
        return nullptr;
    return static_cast<const char*>(std::memchr(from + 16, '\n', size - 16));
#else
    return static_cast<const char*>(std::memchr(from, '\n', size));
#endif
}

// The byte after the last newline in [from, to), or `from` when there is none.
// Looks back sixteen bytes at a time.
const char* AfterLastNewline(const char* from, const char* to) {
#if LEXIKORN_SSE2
    const __m128i newline = _mm_set1_epi8('\n');
    while (to - from >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to - 16));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline)));
        if (mask != 0)
            return to - 16 + (32 - std::countl_zero(mask));
        to -= 16;
    }
#endif
    while (to > from && to[-1] != '\n')
        --to;
    return to;
}

// The first line start (the file's start, or the byte after a newline) in
// [offset, limit), or `limit` when there is none.
std::int64_t LineStartFrom(int fd, std::int64_t offset, std::int64_t limit) {
    if (offset <= 0)
        return 0;
    if (offset >= limit)
        return limit;
    char window[16384];
    // Nearly every line is short: a small first look, larger ones after.
    std::int64_t look = 256;
    std::int64_t at = offset - 1;
    while (at < limit - 1) {
        const auto want = static_cast<std::size_t>(std::min(look, limit - 1 - at));
        look = std::min<std::int64_t>(2 * look, static_cast<std::int64_t>(sizeof window));
        const ssize_t got = ::pread(fd, window, want, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return limit;
        if (const void* newline = std::memchr(window, '\n', static_cast<std::size_t>(got)))
            return at + (static_cast<const char*>(newline) - window) + 1;
        at += got;
    }
    return limit;
}

}  // namespace

int OpenRegularFile(const std::string& path, std::int64_t& size, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(status.st_mode)) {
        error = kNotRegularFile;
    } else {
        size = status.st_size;
        error = 0;
        return fd;
    }
    ::close(fd);
    return -1;
}

std::string WordFileName(std::string_view base, int length) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%02d.DOC", length);
    std::string name(base);
    name += suffix;
    return name;
}

std::int64_t WordFileSize(const std::string& path, int& error) {
    std::int64_t size = -1;
    const int fd = OpenRegularFile(path, size, error);
    if (fd < 0)
        return -1;
    ::close(fd);
    return size;
}

std::int64_t WordFileSize(const std::string& path) {
    int error = 0;
    return WordFileSize(path, error);
}

WordFileReader::~WordFileReader() {
    Close();
}

bool WordFileReader::Open(const std::string& path) {
    constexpr std::int64_t kWholeFile = std::numeric_limits<std::int64_t>::max();
    return OpenStretch(path, 0, kWholeFile, kWholeFile);
}

bool WordFileReader::OpenStretch(const std::string& path, std::int64_t from, std::int64_t to,
                                 std::int64_t limit) {
    Close();
    int error = 0;
    std::int64_t fileSize = 0;
    const int fd = OpenRegularFile(path, fileSize, error);
    if (fd < 0)
        return false;
    const std::int64_t stop = std::min(fileSize, limit);
    std::int64_t first = LineStartFrom(fd, from, std::min(to, stop));
    // Only a stretch in which a line starts looks for where its last line
    // ends: the stretches inside one long line do not each read the rest of it.
    const std::int64_t last = first < std::min(to, stop) ? LineStartFrom(fd, to, stop) : first;
    if (first > 0 && ::lseek(fd, first, SEEK_SET) != first) {
        ::close(fd);
        return false;
    }
    return Start(fd, first, last);
}

bool WordFileReader::Start(int fd, std::int64_t first, std::int64_t last) {
    file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        return false;
    }
    size = last;
    unread = std::max<std::int64_t>(0, last - first);
    // Our own blocks are big enough; the stream's buffer would only add a copy.
    std::setvbuf(file, nullptr, _IONBF, 0);
    if (buffer.size() != kBlockBytes + kSlackBytes)
        buffer.resize(kBlockBytes + kSlackBytes);
    data = buffer.data();
    begin = 0;
    end = 0;
    bufferOffset = first;
    atEof = false;
    mayHoldNul = false;
    endOfDataSeen = false;
    return true;
}

void WordFileReader::Close() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    data = nullptr;
    begin = 0;
    end = 0;
    bufferOffset = 0;
    size = 0;
    unread = 0;
    atEof = true;
}

std::int64_t WordFileReader::Position() const {
    return bufferOffset + static_cast<std::int64_t>(begin);
}

void WordFileReader::TakeBytes(std::size_t count) {
    const char* from = data + end;
    const char* const to = from + count;
    while (const char* special = FindNulOrEndOfData(from, static_cast<std::size_t>(to - from))) {
        if (*special == kEndOfData) {
            // 0x1A ends the data as the end of the file does.
            end = static_cast<std::size_t>(special - data);
            atEof = true;
            endOfDataSeen = true;
            return;
        }
        mayHoldNul = true;
        from = special + 1;
    }
    end += count;
}

bool WordFileReader::Refill() {
    if (atEof || file == nullptr) {
        atEof = true;
        return false;
    }
    // Only an unfinished line of fewer than 300 bytes is left: move it to the
    // front so that it can be completed contiguously.
    const std::size_t left = end - begin;
    if (begin > 0) {
        if (left > 0)
            std::memmove(buffer.data(), buffer.data() + begin, left);
        bufferOffset += static_cast<std::int64_t>(begin);
        begin = 0;
        end = left;
    }
    const std::size_t room =
        static_cast<std::size_t>(std::min<std::int64_t>(kBlockBytes - end, unread));
    const std::size_t got = room == 0 ? 0 : std::fread(buffer.data() + end, 1, room, file);
    unread -= static_cast<std::int64_t>(got);
    if (got == 0 || unread == 0 || std::ferror(file) || std::feof(file))
        atEof = true;
    if (got == 0)
        return false;
    TakeBytes(got);
    return true;
}

std::string_view WordFileReader::NextWordSlow() {
    if (data == nullptr)
        return {};
    for (;;) {
        const std::size_t available = end - begin;
        // A newline further on than 299 bytes makes no difference: the line
        // comes in pieces anyway.
        const char* found = FindNewline(data + begin, std::min(available, kPieceChars + 1));
        if (found != nullptr) {
            const std::size_t lineFeed = static_cast<std::size_t>(found - data);
            std::size_t contentEnd = lineFeed;
            // CR LF reads as a newline; the only CR LF of a line is its end.
            if (contentEnd > begin && data[contentEnd - 1] == '\r')
                --contentEnd;
            const std::size_t length = contentEnd - begin;
            if (length + 1 <= kPieceChars) {
                const std::string_view word(data + begin, length);
                begin = lineFeed + 1;
                return word;
            }
            const std::string_view piece(data + begin, kPieceChars);
            begin += kPieceChars;
            return piece;
        }
        // No newline among 300 or more bytes: their first 299 are a full piece.
        if (available > kPieceChars) {
            const std::string_view piece(data + begin, kPieceChars);
            begin += kPieceChars;
            return piece;
        }
        if (atEof) {
            if (available == 0)
                return {};
            // The last line, without newline, taken whole (a lone CR stays).
            const std::string_view last(data + begin, available);
            begin = end;
            return last;
        }
        Refill();
    }
}

std::size_t WordFileReader::SkipLinesFailing(const LineProbe& probe, std::size_t maxLines,
                                             PrefilterRef& prefilterRef, bool& passes) {
    passes = false;
    // Lines of fewer than 299 bytes come whole from NextLine. Every 128-byte
    // stretch passed over holds a newline, so no line passed over is longer
    // than 255 bytes. The buffer is looked at in windows of 4 KB, so that a
    // long line costs no more than NextLine's own work on it.
    constexpr std::size_t kStretch = 128;
    constexpr std::size_t kWindow = 4096;
    static_assert(2 * kStretch - 1 < kPieceChars);
    std::size_t skipped = 0;
    while (skipped < maxLines && !probe.Empty() && data != nullptr) {
        const char* from = data + begin;
        const std::size_t available = end - begin;
        // The line in front must be short and read to its end (most are
        // shorter than 32 bytes).
        bool shortLine = false;
#if LEXIKORN_SSE2
        shortLine = available >= 32 && NewlineBits(from) != 0;
#endif
        if (!shortLine && std::memchr(from, '\n', std::min(available, kPieceChars)) == nullptr) {
            if (atEof || available >= kPieceChars || !Refill())
                break;
            continue;
        }
        const char* windowEnd = AfterLastNewline(from, from + std::min(available, kWindow));
        const char* counted = from;
        std::size_t newlines = 0;
        // A word is tested only where every line is one word.
        // Once asked 64 times, only while it refused one in four.
        const bool worthIt =
            prefilterRef.asked < 64 || prefilterRef.refused * 4 >= prefilterRef.asked;
        PrefilterRef* test =
            prefilterRef.refuses != nullptr && !mayHoldNul && worthIt ? &prefilterRef : nullptr;
        bool hitPasses = false;
        const char* hit = FindProbe(from, windowEnd, probe, test, counted, newlines, hitPasses);
        const char* stop = hit == nullptr ? windowEnd : AfterLastNewline(from, hit);

        const char* at = from;
        // The probe's count passes only short lines, up to where it stopped
        // or to the start of the hit's line, which may begin in the last
        // step counted (no newline stands between the two). Near the
        // allowance the lines are counted one by one below.
        counted = std::min(counted, stop);
        if (newlines > 0 && skipped + newlines < maxLines) {
            skipped += newlines;
            at = counted;
        }
        bool cut = false;
        while (at < stop) {
            const char* stretchEnd =
                stop - at > static_cast<std::ptrdiff_t>(kStretch) ? at + kStretch : stop;
            const std::size_t lines = CountNewlines(at, stretchEnd);
            if (lines == 0) {
                // Maybe a long line: NextLine takes it from its start.
                at = AfterLastNewline(from, at);
                cut = true;
                break;
            }
            if (skipped + lines >= maxLines) {
                // Pass over exactly the lines still allowed.
                for (std::size_t left = maxLines - skipped; left > 0; --left) {
                    at = static_cast<const char*>(std::memchr(at, '\n', stretchEnd - at)) + 1;
                }
                skipped = maxLines;
                cut = true;
                break;
            }
            skipped += lines;
            at = stretchEnd;
        }
        begin = static_cast<std::size_t>(at - data);
        if (cut || hit != nullptr) {
            passes = !cut && hitPasses;
            break;
        }
    }
    return skipped;
}

}  // namespace lexikorn
