// SPDX-License-Identifier: GPL-3.0-or-later
// What the window keeps between starts: the choices on its controls, its size
// and place, and the patterns searched last. One file, "window.ini" beside the
// tip's "profile.ini" in the user's configuration folder, written at the end
// of every run ("Einde" or closing the window) and read at the next start.
//
// The file is the program's own: a text in INI layout that opens with
// [Lexikorn] Format=1. A file without that mark (another program's), or with
// a value that cannot be what the program wrote, is left out whole, with a
// note on stderr: the window then starts as it would on a first run.
#pragma once

#include <array>
#include <optional>

#include <QRect>
#include <QString>
#include <QStringList>

namespace lexikorn {

struct WindowState {
    // Patterns kept for the history, the last used first.
    static constexpr int kMaxHistory = 20;

    QRect geometry;  // the window without its frame; empty: placed as at a first run
    bool maximized = false;

    int typePosition = 0;            // 0 "Volgorde" to 9 "Telefoon", the type buttons' order
    int maxPosition = 0;             // 0 "100" to 3 "15000"
    std::array<bool, 20> lengths{};  // [2] to [19]; all true by default
    // 1 to 5: that source; 0: the word-file set chosen with "&Kies bestand...".
    int source = 1;
    QString chosenBase;  // the chosen set's base path when `source` is 0
    bool upperCase = true;
    bool withLength = false;
    bool ijAsOneLetter = true;
    bool ijSquare = false;
    bool rankByUse = false;
    int anagramWords = 1;  // 1 to 6
    int anagramMinus = 1;  // 1 to 3: "Anagram-1" to "Anagram-3"
    QString slashSet = QStringLiteral("AEIOU");
    QString backslashSet = QStringLiteral("BCDFGHJKLMNPQRSTVWXZ");
    QString font;  // QFont::toString(); empty: the settings file's face
    QStringList history;

    WindowState() { lengths.fill(true); }
};

// "lexikorn/window.ini" in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), beside the tip's profile.
QString WindowStatePath();

// The state in `path`; std::nullopt when there is none to use: no file (said
// nowhere, as on a first run), or a file that is damaged or not the
// program's (said on stderr, once, with the reason).
std::optional<WindowState> LoadWindowState(const QString& path);

// Writes `state` to `path` in one piece (a half-written file never replaces
// a good one), making the folder when needed. False, with a note on stderr,
// when it cannot be written.
bool SaveWindowState(const QString& path, const WindowState& state);

}  // namespace lexikorn
