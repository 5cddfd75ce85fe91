// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: pattern, search type, word lengths, the result list and
// every command on it.
//
// The controls are laid out from a table in dialog units; each control's
// objectName is its number ("1101"), so tests and tools find them by name.
// Every modal question goes through Prompts. Every way of pressing a button
// (mouse, keyboard, an accessibility action, toggle() or setChecked() from
// outside) ends in OnCommand, so each has the effect of a click. While a scan
// runs the commands that would change the list or start another search are
// ignored, "&Onderbreek" works, and closing the window interrupts the scan
// first.
//
// The window grows from the template's size, the list taking the room; the
// line under the list tells the list's state, and every change of state is
// read out (StatusAnnouncer). With a state path (SetStatePath) it keeps its
// controls, size and recent patterns between starts (window_state.h).
//
// "Op gebruik sorteren" (the result list's context menu, the "Op gebruik"
// check box, Ctrl+G) switches ranking by use on and off: while on, "&Ga
// zoeken" lists the most common fitting words first (with a maximum: the most
// common of the whole set) and "&Doorzoeken" keeps its lines in that order. Switching it redoes the
// search that made the list, or, for a list narrowed since, ranks its lines in place. The buttons
// keep what they do.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QString>

#include "prompts.h"
#include "rank/count_table.h"
#include "ranking_policy.h"
#include "scan/search_session.h"
#include "settings_file.h"
#include "window_state.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStyle;
class QTextBrowser;

namespace lexikorn {

class QtWindowServices;
class StatusAnnouncer;
class StatusLine;

class CWordSearchDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CWordSearchDlg(Prompts& prompts, QWidget* parent = nullptr);
    ~CWordSearchDlg() override;

    // Where "lexikorn.ini" is read from; call before the dialog is shown.
    // Default: the layers of SettingsFilePaths(), the program's folder first.
    void SetSettingsPath(const QString& path);
    // Layers of settings files, the first weighing most, section by section.
    void SetSettingsPaths(const QStringList& paths);
    // Where the help document is read from. Default: HelpDocumentPath(),
    // "lexikorn-help.html" in the program's folder first.
    void SetHelpPath(const QString& path);
    // Where the window keeps its state between starts (WindowStatePath());
    // read when the window first shows, written when it closes. Empty, the
    // default: nothing is kept.
    void SetStatePath(const QString& path);

    // The choices on the controls, the size and place, the recent patterns.
    WindowState CaptureState() const;

    // The engine's state behind the window (current base, switches, counts).
    SearchSession& Session() { return *session; }
    const QFont& ListFont() const { return listFont; }
    // The help window once opened, else null.
    QDialog* HelpWindow() const { return helpWindow; }
    const QString& ResultFileName() const { return resultFileName; }

    // Runs once, just before the window first shows; exec() and show() call it.
    void OnInitDialog();
    // save: controls into members; load: members into controls. A save fails
    // (after telling the user) when the pattern box holds more than 299
    // characters; the members after the pattern then keep their values.
    bool DoDataExchange(bool save);

    // The one entry of every button's command: what a click on control `id`
    // does, however the button was pressed.
    void OnCommand(int id);

    // Command handlers.
    void OnSearch();
    void OnSearchWithin();
    void OnInterrupt();
    void OnToggleCase();
    void OnToggleWithLength();
    void OnToggleIJ();
    // "IJ-vak": IJ in one square, for the searches to come.
    void OnToggleIJSquare();
    void OnAnagramMinus();
    void OnSort();
    void OnRestore();
    void OnCopy();
    void OnWriteResult();
    void OnPrint();
    void OnSelectAll();
    void OnSelectNone();
    void OnFocusPattern();
    void OnChooseFont();
    void OnChooseFile();
    void ShowHelp();
    // The Tip of the Day dialog, from the help window's button.
    void ShowTipOfTheDay();
    void SelectSource(int source);  // 1 to 5
    // "Op gebruik sorteren" switched on or off.
    void OnRankByUse(bool on);
    QAction* RankAction() const { return rankAction; }
    // "Op punten sorteren" switched on or off: best score first, in the game
    // of the settings file's [spel] telling.
    void OnScoreByPoints(bool on);
    QAction* ScoreAction() const { return scoreAction; }
    // A rack that the search cannot take is refused with a message box.
    bool RackAccepted(const SearchSettings& options);
    void LoadSettings();

    void setVisible(bool visible) override;

  public slots:
    // Every way the window closes: the state is kept first.
    void done(int result) override;
    // "Einde": saves the data exchange, then closes.
    void accept() override;
    // Closing the window: no data exchange.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The controls of the template, then what joins them: the template style,
    // the name of each button's group, the labels' edits.
    void BuildControls();
    void UseTemplateStyle(const QList<QWidget*>& widgets);
    void NameButtonGroups();
    void SetLabelBuddies();
    // "woorden" beside the type buttons: 1 is the one-word Anagram, 2 to 6
    // make "Anagram" list the ways to write the letters as that many words.
    void BuildAnagramWords();
    // Puts "woorden" and its label in their places for the dialog font.
    void PlaceAnagramWords(QSize extra);
    // The row under the frames: the status line and ranking by use.
    void BuildStatusRow();
    void PlaceStatusRow(QSize extra);
    // The row below it: "Omschrijving:", a clue that orders the list.
    void BuildClueRow();
    void PlaceClueRow(QSize extra);
    // Each line a clue ordered tells its relation, as its tooltip and its
    // description for screen readers.
    void ShowClueRelations();
    // Moves the rows under the pattern box down as far as the list's font
    // needs; the list gives up the room.
    void MakeRoomForPattern();
    void ConnectCommands();
    void ApplyListFont();
    // On a screen too small for the template at the dialog font (a small or
    // scaled screen), a smaller dialog font, so that every control is on the
    // screen; the controls are placed again at it.
    void FitToScreen();
    void PlaceControls();
    void PlaceNearCursor();
    // A search wrapped in the list's batch mode; closes afterwards when the
    // user closed the window meanwhile.
    void RunSearch(bool within);
    void FinishPendingClose();
    // Tells assistive technology that the list changed and reads out its
    // status line, without moving the focus.
    void AnnounceOutcome(const QString& said = QString());
    // The list's last line, its status line; empty for an empty list.
    QString ListStatus() const;
    // The status line under the list: the list's status, its order, ranking.
    void ShowListState();
    // A command with nothing to act on: said in the status line and aloud.
    void Note(const QString& note);
    SearchSettings GatherOptions() const;
    void SetSourcePressed(int source);  // 0: none
    // The title: the current set by its name, and the IJ square when on.
    void ShowBaseInTitle();
    // The pressed source's caption, else the chosen set's file name.
    QString CurrentSetName() const;
    // The program's own changes of a button's state; they are no presses.
    void SetChecked(int id, bool checked);
    // Checks the button at `position` of `ids` and clears the others; -1 clears all.
    void CheckOnly(std::span<const int> ids, int position);
    // A checkable button changed state without a click: put the state back and
    // press it.
    void OnToggledOutside(int id, bool checked);
    // Gives the pattern box the height its font asks for, within the room
    // above the row below it.
    void FitPatternBox();
    void ShowError(const QString& text);
    // Puts back what the last run kept, after the settings file is read.
    void ApplyState(const WindowState& state);
    void ApplyGeometry(const WindowState& state);
    // The pattern of the search just run first in the recent patterns;
    // `before` is the history as it was before the search.
    void NoteRecentPattern(const QStringList& before);
    QStringList HistoryEntries() const;
    template <typename T>
    T* Control(int id) const;

    Prompts& prompts;
    // Ranking by use: its counts, its warnings and what the list holds.
    RankingPolicy ranking;
    std::unique_ptr<QtWindowServices> services;
    std::unique_ptr<SearchSession> session;

    QStringList settingsPaths;
    QString helpPath;
    QString statePath;
    QStringList recentPatterns;  // the last used first
    bool initialised = false;
    enum class PendingClose { None, Accept, Reject };
    PendingClose pendingClose = PendingClose::None;
    bool changingChecks = false;  // the program itself sets button states

    // The data-exchange members.
    QString patternText;
    int typeIndex = -1;
    int maxIndex = -1;
    QString withoutLetters;
    QString withLetters;
    QString slashSet = QStringLiteral("AEIOU");
    QString backslashSet = QStringLiteral("BCDFGHJKLMNPQRSTVWXZ");

    decltype(Settings::sources) sources{};
    QString fontFace = QStringLiteral("Fixedsys");
    QFont listFont;
    QString resultFileName;

    QComboBox* patternBox = nullptr;
    QListWidget* resultList = nullptr;
    QProgressBar* progressBar = nullptr;
    QSpinBox* anagramWords = nullptr;
    StatusAnnouncer* announcer = nullptr;
    StatusLine* statusLine = nullptr;
    QCheckBox* rankBox = nullptr;
    QLabel* clueLabel = nullptr;
    QLineEdit* clueBox = nullptr;
    QStyle* templateStyle = nullptr;
    QAction* rankAction = nullptr;
    QAction* scoreAction = nullptr;
    // "Letterbak:", the rack of a Volgorde search.
    QLineEdit* rackEdit = nullptr;
    QLabel* rackLabel = nullptr;
    int orderInForce = -1;  // the order "Sorteer" put the list in; -1: none since
    QPointer<QDialog> helpWindow;
    QTextBrowser* helpBrowser = nullptr;
};

}  // namespace lexikorn
