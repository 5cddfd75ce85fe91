#include "word_file.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace lexikorn {

namespace {

// Large reads keep the per-line cost down to a memchr; a word file of the
// biggest set is a few megabytes.
constexpr std::size_t kBlockBytes = 256 * 1024;
// A line is read into 300 bytes: at most 299 characters, newline included.
constexpr std::size_t kPieceChars = 299;
constexpr char kEndOfData = 0x1A;

// fopen succeeds on a folder here; reading it then fails. Refuse it up front.
bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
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
    if (buffer.size() != kBlockBytes)
        buffer.resize(kBlockBytes);
    begin = 0;
    end = 0;
    bufferOffset = 0;
    atEof = false;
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
    const std::size_t room = buffer.size() - end;
    const std::size_t got = std::fread(buffer.data() + end, 1, room, file);
    if (got == 0 || std::ferror(file) || std::feof(file))
        atEof = true;
    if (got == 0)
        return false;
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
        const void* found = available > 0 ? std::memchr(data + begin, '\n', available) : nullptr;
        if (found != nullptr) {
            const std::size_t lineFeed =
                static_cast<std::size_t>(static_cast<const char*>(found) - data);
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

}  // namespace lexikorn
