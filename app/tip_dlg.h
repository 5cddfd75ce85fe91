// SPDX-License-Identifier: GPL-3.0-or-later
// The Tip of the Day: one tip from "tips.txt" (in the current directory, else
// in the program's data folders: TipsFilePath()) per start, rotating through
// the file across runs. The position in the file, the show-at-start choice,
// the file's time stamp and a hash of its text live in the application
// profile, section "Tip" (keys "StartUp", "FilePos", "TimeStamp",
// "TextHash"). A new time stamp starts the tips again at the first one unless
// the text is the one the position was kept for (a reinstall, an upgrade that
// left the tips as they were).
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

#include <QDialog>
#include <QPixmap>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace lexikorn {

class Prompts;
class StatusAnnouncer;

// `when` in local time in the C library's ctime layout without its line break:
// "Fri Feb  5 09:05:07 2010" (English names whatever the locale).
std::string CtimeText(std::time_t when);

// The time stamp of the open file `file`: its birth time where the file system
// keeps one, else its last modification, as CtimeText. Empty when the file
// cannot be queried.
std::string FileTimeStamp(std::FILE* file);

// The SHA-256 of what is left to read of `file`, in hexadecimal, after which
// the file stands at its start again. Empty when it cannot be read through.
QString TextHash(std::FILE* file);

class CTipDlg : public QDialog {
    Q_OBJECT

  public:
    // Reads the profile, opens "tips.txt" and fetches the tip to show. Never
    // fails: a missing file becomes the tip text, an unreachable position a
    // message through `prompts`.
    explicit CTipDlg(Prompts& prompts, QWidget* parent = nullptr);
    // Stores the position in "tips.txt" ("FilePos") and closes the file,
    // whether the dialog was shown or not.
    ~CTipDlg() override;

    CTipDlg(const CTipDlg&) = delete;
    CTipDlg& operator=(const CTipDlg&) = delete;

    // Set: show the dialog at start ("StartUp" 0).
    bool ShowAtStartup() const { return showAtStartup; }
    // The tip in Windows-1252, with its line break if it had one.
    const std::string& TipText() const { return tipText; }

    // "&Volgende tip": the next tip; the check box stays as the user set it.
    void OnNextTip();
    // "&Sluiten": takes the check box and stores "StartUp", then closes.
    void accept() override;
    // Escape and the close box cancel, as any dialog does: "StartUp" keeps
    // what was stored before.
    void reject() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void CreateControls();
    void OnInitDialog();
    // save: controls into members; else members into controls.
    void DoDataExchange(bool save);
    void StoreStartUp();
    // The tip into the label, and its name.
    void ShowTip();
    // The next tip line into `text`; false (and `text` empty) when the file
    // holds no tip or cannot be rewound.
    bool ReadNextTip(std::string& text);
    // One line of at most 999 characters, "\r\n" read as "\n"; false at the
    // end of the file.
    bool ReadLine(std::string& line);
    void ShowTrouble();

    Prompts& prompts;
    bool showAtStartup = true;
    std::string tipText;
    std::FILE* tipsFile = nullptr;

    QCheckBox* startUpBox = nullptr;     // 1001
    QLabel* tipLabel = nullptr;          // 1004
    QPushButton* nextButton = nullptr;   // 1002
    QPushButton* closeButton = nullptr;  // 1
    QWidget* pictureArea = nullptr;      // 1000
    StatusAnnouncer* announcer = nullptr;
    QPixmap bulb;
};

}  // namespace lexikorn
