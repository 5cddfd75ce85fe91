// SPDX-License-Identifier: GPL-3.0-or-later
#include "rank/word_file_stamp.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "scan/word_file.h"

namespace lexikorn {

namespace {

// The hash of the count files of the first two versions, kept to read them.
class ChainedHash {
  public:
    void Add(const char* at, std::size_t size) {
        total += size;
        while (size > 0) {
            if (pending == 0 && size >= 8) {
                std::uint64_t word;
                std::memcpy(&word, at, 8);
                Mix(word);
                at += 8;
                size -= 8;
                continue;
            }
            tail[pending++] = *at++;
            --size;
            if (pending == 8) {
                std::uint64_t word;
                std::memcpy(&word, tail, 8);
                Mix(word);
                pending = 0;
            }
        }
    }
    std::uint64_t Value() {
        std::uint64_t word = 0;
        std::memcpy(&word, tail, pending);
        Mix(word);
        Mix(total);
        return state ^ (state >> 31);
    }

  private:
    void Mix(std::uint64_t word) {
        state = (state ^ word) * 0x9E3779B97F4A7C15ULL;
        state ^= state >> 32;
    }
    std::uint64_t state = 0x243F6A8885A308D3ULL;
    std::uint64_t total = 0;
    char tail[8] = {};
    std::size_t pending = 0;
};

std::uint64_t Little(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, 8);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

std::uint64_t Stir(std::uint64_t state) {
    state *= 0xFF51AFD7ED558CCDULL;
    return state ^ (state >> 32);
}

// The present hash: stripes of 64 bytes, each of whose eight words goes into
// a lane of its own through one 32-by-32-bit multiply, so that the lanes do
// not wait for each other and the compiler may take them two at a time. Not
// made to withstand a forger (the count file's own checksum is not either):
// made to notice any set made again or edited.
class StripeHash {
  public:
    // `size` is a multiple of 64 except at the file's end.
    void Add(const char* at, std::size_t size) {
        total += size;
        for (; size >= 64; at += 64, size -= 64) {
            for (int lane = 0; lane < 8; ++lane) {
                const std::uint64_t word = Little(at + 8 * lane);
                const std::uint64_t keyed = word ^ kKeys[lane];
                lanes[lane] += (keyed & 0xFFFFFFFFULL) * (keyed >> 32) + word;
            }
        }
        for (std::size_t i = 0; i < size; ++i)
            last = Stir(last ^ static_cast<unsigned char>(at[i]) ^ (i << 8));
    }
    std::uint64_t Value() const {
        std::uint64_t value = Stir(total ^ 0x243F6A8885A308D3ULL);
        for (const std::uint64_t lane : lanes)
            value = Stir(value ^ lane);
        value = Stir(value ^ last);
        return value ^ (value >> 29);
    }

  private:
    static constexpr std::uint64_t kKeys[8] = {
        0xBE4BA423396CFEB8ULL, 0x1CAD21F72C81017CULL, 0xDB979083E96DD4DEULL, 0x1F67B3B7A4A44072ULL,
        0x78E5C0CC4EE679CBULL, 0x2172FFCC7DD05A82ULL, 0x8E2443F7744608B8ULL, 0x4C263A81E69035E0ULL};
    std::uint64_t lanes[8] = {};
    std::uint64_t last = 0;
    std::uint64_t total = 0;
};

// Fills `block` as far as the file goes: every block but the last is whole,
// so that the stripes do not depend on how the reads fall. -1 on an error.
ssize_t ReadFull(int fd, char* block, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, block + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

WordFileStamp StampWordFile(const std::string& path, StampHash kind) {
    WordFileStamp stamp;
    std::int64_t size = 0;
    int error = 0;
    const int fd = OpenRegularFile(path, size, error);
    if (fd < 0)
        return stamp;
    // Small enough to stay in the processor's cache between the read and the hash.
    constexpr std::size_t kBlock = 64 * 1024;
    char block[kBlock];
    ChainedHash chained;
    StripeHash stripes;
    std::int64_t total = 0;
    for (;;) {
        const ssize_t got = ReadFull(fd, block, kBlock);
        if (got < 0) {
            ::close(fd);
            return stamp;
        }
        if (kind == StampHash::Stripes)
            stripes.Add(block, static_cast<std::size_t>(got));
        else
            chained.Add(block, static_cast<std::size_t>(got));
        total += got;
        if (static_cast<std::size_t>(got) < kBlock)
            break;
    }
    ::close(fd);
    stamp.size = total;
    stamp.hash = kind == StampHash::Stripes ? stripes.Value() : chained.Value();
    return stamp;
}

bool StillStamped(const std::vector<std::string>& paths, const std::vector<WordFileStamp>& stamps,
                  StampHash kind, std::size_t& firstChanged) {
    std::vector<std::size_t> toHash;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        struct stat status {};
        const bool regular = ::stat(paths[i].c_str(), &status) == 0 && S_ISREG(status.st_mode);
        const WordFileStamp& stamp = stamps[i];
        if (stamp.size < 0 ? regular : !regular || status.st_size != stamp.size) {
            firstChanged = i;
            return false;
        }
        if (stamp.size >= 0)
            toHash.push_back(i);
    }
    for (const std::size_t i : toHash) {
        const WordFileStamp now = StampWordFile(paths[i], kind);
        if (now.size != stamps[i].size || now.hash != stamps[i].hash) {
            firstChanged = i;
            return false;
        }
    }
    return true;
}

}  // namespace lexikorn
