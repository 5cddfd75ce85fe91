#include "word_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lexikorn {

namespace {

// Large reads keep the per-line cost down to a memchr; a word file of the
// biggest set is a few megabytes.
constexpr std::size_t kBlockBytes = 256 * 1024;
// A line is read into 300 bytes: at most 299 characters, newline included.
constexpr std::size_t kPieceChars = 299;
constexpr char kEndOfData = 0x1A;
// Room after a block for one 16-byte load that starts inside it.
constexpr std::size_t kSlackBytes = 16;

// fopen succeeds on a folder here; reading it then fails. Refuse it up front.
bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Newlines in [from, to). The scan counts every line it passes over, so this
// runs over most of a file when few lines can match: sixteen bytes a step.
std::size_t CountNewlines(const char* from, const char* to) {
    std::size_t count = 0;
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (to - from >= 16) {
        // Each byte counter takes at most 255 steps before it is summed.
        __m128i counters = zero;
        for (int step = 0; step < 255 && to - from >= 16; ++step, from += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, newline));
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; from < to; ++from)
        count += *from == '\n';
    return count;
}

bool IsEndByte(char c) {
    return static_cast<signed char>(c) < 0x20;
}

// The first newline in [from, from + size), or null. Most lines are shorter
// than sixteen bytes: one compare finds their end. Reads up to 15 bytes past
// the range, which the block's slack allows.
const char* FindNewline(const char* from, std::size_t size) {
#if defined(__SSE2__)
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

// The probe at p, everything of it inside [from, to).
bool ProbeFits(const char* from, const char* to, const char* p, const LineProbe& probe) {
    if (to - p < static_cast<std::ptrdiff_t>(probe.text.size()))
        return false;
    if (probe.atLineStart && p != from && p[-1] != '\n')
        return false;
    for (std::size_t i = 0; i < probe.text.size(); ++i) {
        const char k = probe.text[i];
        if (k == LineProbe::kAnyByte)
            continue;
        if (k == LineProbe::kEndByte ? !IsEndByte(p[i]) : p[i] != k)
            return false;
    }
    return true;
}

// First place in [from, to) where the probe fits, or null. A candidate must
// show three of the probe's telling bytes (its first, its last and one
// between; the newline in front stands first for a probe at the line start),
// tested sixteen places at a time; only then is the rest compared.
const char* FindProbe(const char* from, const char* to, const LineProbe& probe) {
    const std::string& text = probe.text;
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    const char* p = from;
#if defined(__SSE2__)
    auto byteAt = [&](std::ptrdiff_t i) {
        return i < 0 ? '\n' : text[static_cast<std::size_t>(i)];
    };
    std::ptrdiff_t firstAt = probe.atLineStart ? -1 : 0;
    while (firstAt < size && byteAt(firstAt) == LineProbe::kAnyByte)
        ++firstAt;
    if (firstAt >= size)
        return from;  // nothing to look for: never made so
    std::ptrdiff_t lastAt = size - 1;
    while (lastAt > firstAt && byteAt(lastAt) == LineProbe::kAnyByte)
        --lastAt;
    std::ptrdiff_t middleAt = lastAt - 1;
    while (middleAt > firstAt && byteAt(middleAt) == LineProbe::kAnyByte)
        --middleAt;
    if (middleAt <= firstAt)
        middleAt = lastAt;

    // A test is "equals the byte" or "is an end byte", written alike as
    // (x == value) | (x < limit) so that the loop does not branch on it.
    struct Test {
        std::ptrdiff_t offset;
        __m128i value;
        __m128i limit;
    };
    auto makeTest = [&](std::ptrdiff_t i) {
        const char byte = byteAt(i);
        return byte == LineProbe::kEndByte ? Test{i, _mm_setzero_si128(), _mm_set1_epi8(0x20)}
                                           : Test{i, _mm_set1_epi8(byte), _mm_set1_epi8(-128)};
    };
    const Test tests[3] = {makeTest(firstAt), makeTest(middleAt), makeTest(lastAt)};
    auto passes = [](const char* at, const Test& test) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + test.offset));
        return _mm_or_si128(_mm_cmpeq_epi8(bytes, test.value), _mm_cmplt_epi8(bytes, test.limit));
    };

    if (probe.atLineStart) {
        // The first line of the stretch has no newline in front of it here.
        if (ProbeFits(from, to, p, probe))
            return p;
        ++p;
    }
    const std::ptrdiff_t reach = std::max<std::ptrdiff_t>(lastAt + 16, size);
    while (to - p >= reach) {
        const __m128i all = _mm_and_si128(_mm_and_si128(passes(p, tests[0]), passes(p, tests[1])),
                                          passes(p, tests[2]));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(all));
        while (mask != 0) {
            const char* candidate = p + std::countr_zero(mask);
            if (ProbeFits(from, to, candidate, probe))
                return candidate;
            mask &= mask - 1;
        }
        p += 16;
    }
#endif
    for (; to - p >= size; ++p) {
        if (ProbeFits(from, to, p, probe))
            return p;
    }
    return nullptr;
}

// The byte after the last newline in [from, to), or `from` when there is none.
const char* AfterLastNewline(const char* from, const char* to) {
    while (to > from && to[-1] != '\n')
        --to;
    return to;
}

}  // namespace

std::string WordFileName(std::string_view base, int length) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%02d.DOC", length);
    std::string name(base);
    name += suffix;
    return name;
}

std::int64_t WordFileSize(const std::string& path) {
    if (IsFolder(path))
        return -1;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return -1;
    std::int64_t size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long position = std::ftell(file);
        if (position >= 0)
            size = position;
    }
    std::fclose(file);
    return size;
}

WordFileReader::~WordFileReader() {
    Close();
}

bool WordFileReader::Open(const std::string& path) {
    Close();
    if (IsFolder(path))
        return false;
    file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // Our own blocks are big enough; the stream's buffer would only add a copy.
    std::setvbuf(file, nullptr, _IONBF, 0);
    if (buffer.size() != kBlockBytes + kSlackBytes)
        buffer.resize(kBlockBytes + kSlackBytes);
    begin = 0;
    end = 0;
    bufferOffset = 0;
    atEof = false;
    mayHoldNul = false;
    return true;
}

void WordFileReader::Close() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    begin = 0;
    end = 0;
    bufferOffset = 0;
    atEof = true;
}

std::int64_t WordFileReader::Position() const {
    return bufferOffset + static_cast<std::int64_t>(begin);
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
    const std::size_t room = kBlockBytes - end;
    const std::size_t got = std::fread(buffer.data() + end, 1, room, file);
    if (got == 0 || std::ferror(file) || std::feof(file))
        atEof = true;
    if (got == 0)
        return false;
    if (std::memchr(buffer.data() + end, '\0', got) != nullptr)
        mayHoldNul = true;
    // 0x1A ends the data as the end of the file does.
    if (const void* stop = std::memchr(buffer.data() + end, kEndOfData, got)) {
        end = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer.data());
        atEof = true;
    } else {
        end += got;
    }
    return true;
}

bool WordFileReader::NextLine(std::string_view& word) {
    if (buffer.empty())
        return false;
    for (;;) {
        const char* data = buffer.data();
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
                word = std::string_view(data + begin, length);
                begin = lineFeed + 1;
            } else {
                word = std::string_view(data + begin, kPieceChars);
                begin += kPieceChars;
            }
            return true;
        }
        // No newline among 300 or more bytes: their first 299 are a full piece.
        if (available > kPieceChars) {
            word = std::string_view(data + begin, kPieceChars);
            begin += kPieceChars;
            return true;
        }
        if (atEof) {
            if (available == 0)
                return false;
            // The last line, without newline, taken whole (a lone CR stays).
            word = std::string_view(data + begin, available);
            begin = end;
            return true;
        }
        Refill();
    }
}

std::size_t WordFileReader::SkipLinesFailing(const LineProbe& probe, std::size_t maxLines) {
    // Lines of fewer than 299 bytes come whole from NextLine. Every 128-byte
    // stretch passed over holds a newline, so no line passed over is longer
    // than 255 bytes. The buffer is looked at in windows of 4 KB, so that a
    // long line costs no more than NextLine's own work on it.
    constexpr std::size_t kStretch = 128;
    constexpr std::size_t kWindow = 4096;
    static_assert(2 * kStretch - 1 < kPieceChars);
    std::size_t skipped = 0;
    while (skipped < maxLines && !probe.Empty() && !buffer.empty()) {
        const char* data = buffer.data();
        const char* from = data + begin;
        const std::size_t available = end - begin;
        // The line in front must be short and read to its end.
        if (std::memchr(from, '\n', std::min(available, kPieceChars)) == nullptr) {
            if (atEof || available >= kPieceChars || !Refill())
                break;
            continue;
        }
        const char* windowEnd = AfterLastNewline(from, from + std::min(available, kWindow));
        const char* hit = FindProbe(from, windowEnd, probe);
        const char* stop = hit == nullptr ? windowEnd : AfterLastNewline(from, hit);

        const char* at = from;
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
        if (cut || hit != nullptr)
            break;
    }
    return skipped;
}

}  // namespace lexikorn
