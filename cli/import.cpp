#include "import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_set>

#include <unistd.h>

#include "cp1252.h"
#include "search_request.h"
#include "word_file.h"

namespace lexikorn {

namespace {

// A word file line is read in pieces of at most 299 bytes, its newline
// included: a longer entry would come back as several words.
constexpr std::size_t kMaxEntryChars = 298;

unsigned char UpperCp1252(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A:  // š
            return 0x8A;
        case 0x9C:  // œ
            return 0x8C;
        case 0x9E:  // ž
            return 0x8E;
        case 0xFF:  // ÿ
            return 0x9F;
        default:
            return c;
    }
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Closes the file and reports whether everything reached it.
bool CloseChecked(std::FILE* file) {
    const bool ok = std::fflush(file) == 0 && std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

bool WriteAll(std::FILE* file, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

void UpperCaseCp1252(std::string& text) {
    for (char& c : text)
        c = static_cast<char>(UpperCp1252(static_cast<unsigned char>(c)));
}

void FoldAccents(std::string& text) {
    // Plain capital of each byte 0x80 to 0xFF, or 0 when the byte stays.
    static constexpr auto kPlain = [] {
        std::array<char, 128> plain{};
        const auto set = [&](unsigned char from, unsigned char to, char letter) {
            for (unsigned c = from; c <= to; ++c)
                plain[c - 0x80] = letter;
        };
        set(0xC0, 0xC5, 'A');  // À to Å
        set(0xC7, 0xC7, 'C');
        set(0xC8, 0xCB, 'E');
        set(0xCC, 0xCF, 'I');
        set(0xD1, 0xD1, 'N');
        set(0xD2, 0xD6, 'O');
        set(0xD8, 0xD8, 'O');
        set(0xD9, 0xDC, 'U');
        set(0xDD, 0xDD, 'Y');
        set(0x9F, 0x9F, 'Y');  // Ÿ
        set(0x8A, 0x8A, 'S');  // Š
        set(0x8E, 0x8E, 'Z');  // Ž
        return plain;
    }();
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return;
    }
    std::string folded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            folded += c;
        else if (kPlain[byte - 0x80] != 0)
            folded += kPlain[byte - 0x80];
        else if (byte == 0xC6)  // Æ
            folded += "AE";
        else if (byte == 0x8C)  // Œ
            folded += "OE";
        else if (byte == 0xDF)  // ß
            folded += "SS";
        else
            folded += c;
    }
    text = std::move(folded);
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t codePoint;
        char32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, codePoint = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, codePoint = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, codePoint = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i <= static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < minimum || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

int ImportReport::Written() const {
    int total = 0;
    for (int count : written)
        total += count;
    return total;
}

int ImportReport::Skipped() const {
    return duplicates + tooShort + tooLong + outsideCp1252 + invalidUtf8 + controlChars;
}

ImportReport ImportWordList(const std::string& source, const std::string& base,
                            const ImportOptions& options) {
    ImportReport report;
    if (base.empty()) {
        report.error = "BASE is leeg: geef een pad zoals data/ned/WRD";
        return report;
    }
    if (base.size() > static_cast<std::size_t>(kMaxBasePathChars)) {
        report.error = "BASE is langer dan 259 tekens: " + base;
        return report;
    }

    std::vector<std::string> names;
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        names.push_back(WordFileName(base, length));
    }
    if (!options.force) {
        for (const auto& name : names) {
            std::error_code error;
            if (std::filesystem::symlink_status(name, error).type() !=
                std::filesystem::file_type::not_found) {
                report.error = name +
                               " bestaat al; gebruik --force om de woordbestanden te "
                               "overschrijven";
                return report;
            }
        }
    }

    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (in == nullptr) {
        report.error = "kan " + source + " niet lezen: " + ErrorText(errno);
        return report;
    }

    std::array<std::string, 20> contents;
    std::unordered_set<std::string> seen;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    ssize_t got;
    bool first = true;
    while ((got = ::getline(&buffer, &capacity, in)) >= 0) {
        std::string_view line(buffer, static_cast<std::size_t>(got));
        if (!line.empty() && line.back() == '\n')
            line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);  // byte order mark
        first = false;

        if (!IsValidUtf8(line)) {
            ++report.invalidUtf8;
            continue;
        }
        std::optional<std::string> entry = Utf8ToCp1252(line);
        if (!entry) {
            ++report.outsideCp1252;
            continue;
        }
        bool control = false;
        for (char c : *entry)
            control = control || static_cast<unsigned char>(c) < 0x20;
        if (control) {
            ++report.controlChars;
            continue;
        }
        UpperCaseCp1252(*entry);
        if (options.foldAccents)
            FoldAccents(*entry);  // Æ as AE: the length may grow
        if (entry->size() < 2) {
            ++report.tooShort;
            continue;
        }
        if (entry->size() > kMaxEntryChars) {
            ++report.tooLong;
            continue;
        }
        if (!seen.insert(*entry).second) {
            ++report.duplicates;
            continue;
        }
        const std::size_t length = std::min<std::size_t>(entry->size(), kMaxWordLength);
        contents[length] += *entry;
        contents[length] += "\r\n";
        ++report.written[length];
    }
    std::free(buffer);
    const bool readFailed = std::ferror(in) != 0;
    const int readError = errno;
    std::fclose(in);
    if (readFailed) {
        report.error = "kan " + source + " niet lezen: " + ErrorText(readError);
        return report;
    }

    const std::filesystem::path folder = std::filesystem::path(base).parent_path();
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            report.error = "kan map " + folder.string() + " niet maken: " + error.message();
            return report;
        }
    }

    // All files are complete under temporary names before any is renamed.
    const std::string suffix = ".tmp-" + std::to_string(::getpid());
    std::vector<std::string> temporaries;
    auto removeTemporaries = [&] {
        for (const auto& temporary : temporaries)
            std::remove(temporary.c_str());
    };
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        const std::string temporary = names[length - kMinWordLength] + suffix;
        std::FILE* out = std::fopen(temporary.c_str(), "wb");
        if (out == nullptr) {
            report.error = "kan " + temporary + " niet schrijven: " + ErrorText(errno);
            removeTemporaries();
            return report;
        }
        temporaries.push_back(temporary);
        const bool written = WriteAll(out, contents[length]);
        if (!CloseChecked(out) || !written) {
            report.error = "schrijven naar " + temporary + " mislukt: " + ErrorText(errno);
            removeTemporaries();
            return report;
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::rename(temporaries[i].c_str(), names[i].c_str()) != 0) {
            report.error = "kan " + temporaries[i] + " niet hernoemen naar " + names[i] + ": " +
                           ErrorText(errno);
            for (std::size_t k = i; k < temporaries.size(); ++k) {
                std::remove(temporaries[k].c_str());
            }
            report.files.assign(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i));
            return report;
        }
    }
    report.files = names;
    report.ok = true;
    return report;
}

std::string FormatImportSummary(const ImportReport& report) {
    std::string text;
    char line[600];
    for (std::size_t i = 0; i < report.files.size(); ++i) {
        const int length = static_cast<int>(i) + kMinWordLength;
        std::snprintf(line, sizeof line, "%s: %d %s%s\n", report.files[i].c_str(),
                      report.written[length], report.written[length] == 1 ? "woord" : "woorden",
                      length == kMaxWordLength ? " (19 tekens en meer)" : "");
        text += line;
    }
    std::snprintf(line, sizeof line, "Geschreven: %d\nOvergeslagen: %d\n", report.Written(),
                  report.Skipped());
    text += line;
    const std::pair<int, const char*> reasons[] = {
        {report.duplicates, "dubbel (na hoofdletters)"},
        {report.tooShort, "korter dan 2 tekens"},
        {report.tooLong, "langer dan 298 tekens"},
        {report.outsideCp1252, "teken buiten Windows-1252"},
        {report.invalidUtf8, "ongeldige UTF-8"},
        {report.controlChars, "stuurteken"},
    };
    for (const auto& [count, reason] : reasons) {
        if (count == 0)
            continue;
        std::snprintf(line, sizeof line, "  %s: %d\n", reason, count);
        text += line;
    }
    return text;
}

}  // namespace lexikorn
