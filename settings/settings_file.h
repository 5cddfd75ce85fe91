// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn.ini": the word-file sources and the list font, read once at start.
//
// Plain C++, shared by the window and lexikorn-cli. The reader keeps the keys
// of a section in file order, compares section and key names without regard
// to case, trims blanks around names and values, lets the first of repeated
// keys win, skips lines starting with ';', and tells an absent section or key
// apart from an empty value.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "games/letter_values.h"

namespace lexikorn {

class IniFile {
  public:
    // Why a file gave no IniFile.
    struct LoadFault {
        enum Kind {
            missing,     // absent
            unreadable,  // there, but it cannot be read, or no regular file: `reason` says why
            tooLarge,    // longer than kMaxFileBytes
        };
        Kind kind = missing;
        std::string reason;
    };

    // A settings file is a few lines; anything longer is no settings file.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // Parses INI text. Never fails: lines that are neither a section, a key nor
    // a comment are ignored. A UTF-8 byte-order mark at the start is skipped.
    static IniFile Parse(std::string_view text);
    // Reads and parses the file; std::nullopt, with the cause in `fault`,
    // when it is missing, not a regular file, unreadable or too large. Never
    // blocks on a FIFO.
    static std::optional<IniFile> Load(const std::string& path, LoadFault* fault = nullptr);

    bool HasSection(std::string_view section) const;
    // Key names of a section in file order (repeats removed); empty when absent.
    std::vector<std::string> Keys(std::string_view section) const;
    // std::nullopt when the section or the key is absent.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // Takes over, whole, each section of `lower` that this file lacks; a
    // section this file has is kept as it is, keys and all.
    void AddMissingSections(const IniFile& lower);

  private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    const Section* Find(std::string_view section) const;
    std::vector<Section> sections;
};

struct WordSource {
    std::string caption;
    std::string path;  // Windows-1252 base path, at most 259 characters
};

struct Settings {
    // The first five keys of [bestand]; the fifth is the letter games' set
    // (scripts/run.sh names it "spel").
    std::array<WordSource, 5> sources{{{"Woorden(1)", ""},
                                       {"Woorden(2)", ""},
                                       {"Woorden(3)", ""},
                                       {"Woorden(4)", ""},
                                       {"Woorden(5)", ""}}};
    std::string fontFace = "Fixedsys";
    // [zoeken] ijvak=1 (or ja): the window starts with IJ in one square.
    bool ijSquare = false;
    // [spel] telling=scrabble or wordfeud: the letter values of "Op punten
    // sorteren"; another value, or none, gives Scrabble's.
    games::Game scoreGame = games::Game::Scrabble;
    // The one message to show the user ("Oei"), or empty.
    std::string message;
};

// The settings file beside a program in folder `programDir`.
std::string SettingsPath(const std::string& programDir);

// Reads the settings at `settingsPath` as the window does at start-up. A
// missing file gives the two default sources and its message; a file that is
// there but cannot be read, or is too large, gives the same sources with a
// message that says why; a missing [bestand] section gives empty sources and
// a message that names the file read. A source without a key gets an empty
// path and keeps its default caption.
Settings LoadSettings(const std::string& settingsPath);

// The same over layers of settings files, the first in `layers` weighing
// most (beside the program, the user's, the system's): each section is taken
// whole from the first file that has it, so that a user's file with only
// [font] still sees the system's [bestand]. Missing files are passed over; a
// file there but unreadable is reported and passed over. When no file could
// be read, the result is that of the single-file reading of the first
// unreadable one, else of `layers.front()`.
Settings LoadSettings(const std::vector<std::string>& layers);

// The base path of a chosen word file: the path without its extension and the
// two characters before the dot ("/w/WRD05.DOC" gives "/w/WRD"). Never cuts
// into the folder part: a name too short to cut keeps what it has.
std::string BaseFromWordFile(std::string_view path);

}  // namespace lexikorn
