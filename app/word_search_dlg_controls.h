// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls as its files share them: the template table and
// how each of its controls is made, named and placed; the rows added below the
// template; the groups of buttons the commands and the kept state go by.
// Private to CWordSearchDlg: nothing outside the window includes it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include <QRect>
#include <QSize>
#include <QString>
#include <QValidator>

#include "control_ids.h"
#include "word_search_dlg.h"

class QWidget;

namespace lexikorn {

namespace search_dlg {

// ---------------------------------------------------------------------------
// Template 102: the controls in template order, which is also the Tab order of
// those that take the Tab key.

enum class Kind {
    PatternCombo,
    ResultList,
    Progress,
    Push,
    DefaultPush,
    SourcePush,  // shows the pressed look of the current source
    HiddenPush,
    RadioPush,   // push-like radio button
    LengthPush,  // push-like check box
    CheckBox,
    Edit,  // upper case
    HiddenEdit,
    GroupBox,
    Label,
};

struct ControlSpec {
    int id;            // 0 for the unnumbered ones
    const char* name;  // objectName of the unnumbered ones
    Kind kind;
    const char* text;  // UTF-8
    int x, y, w, h;    // dialog units
    bool tabStop;
    // For controls without a caption of their own; the edits with a label are
    // named by it.
    const char* accessible;
};

// The template's controls, in template order.
std::span<const ControlSpec> TemplateControls();

// The frames of the template leave no room for a control: the controls
// added since stand in rows below them, the window being a row taller than
// the template for each. Row 0 holds "woorden" and its label below the left
// column, where the type and filter settings are; a line that tells the
// list's state under the list; ranking by use under the right-hand column.
// A further labelled field goes in a row of its own below (kBottomRows + 1,
// its rectangles from BottomRow), and moves down with the others when the
// window grows.
struct UnitRect {
    int x, y, w, h;
};
constexpr int kBottomRows = 1;
constexpr int kRowHeight = 15;
constexpr int kFirstRowTop = 322;
// Row `row`'s rectangle from `x`, `width` wide, a field's height high;
// `dy` lowers it within the row (a label's text beside a field).
constexpr UnitRect BottomRow(int row, int x, int width, int dy = 0, int height = 13) {
    return {x, kFirstRowTop + row * kRowHeight + dy, width, height};
}
constexpr UnitRect kAnagramWordsLabel = BottomRow(0, 10, 76, 2, 9);
constexpr UnitRect kAnagramWordsBox = BottomRow(0, 86, 24);
constexpr UnitRect kStatusLine = BottomRow(0, 113, 185);
// "Letterbak:" and its box, right of the status line, under the list's right edge.
constexpr UnitRect kRackLabel = BottomRow(0, 301, 36, 2, 9);
constexpr UnitRect kRackBox = BottomRow(0, 338, 44);
constexpr UnitRect kRankBox = BottomRow(0, 397, 76);
// "Omschrijving:" in the frame of the pattern, the list, which takes what
// room there is, a row lower than the template has it: on the smallest
// screens the window has no row to spare below the frames.
constexpr UnitRect kClueLabel{115, 70, 48, 9};
constexpr UnitRect kClueBox{165, 68, 218, 12};

// How a control follows the room the window has beyond its smallest size:
// the list and its frame take it all; the pattern box and the progress bar
// grow as wide as the list; the column right of the list moves along, and the
// rows below the frames move down.
struct Follow {
    bool moveX = false;
    bool growX = false;
    bool moveY = false;
    bool growY = false;
};

QRect Followed(QRect rect, Follow follow, QSize extra);

constexpr int kTemplateWidth = 477;
constexpr int kTemplateHeight = kFirstRowTop + kBottomRows * kRowHeight + 4;
constexpr int kMaxPatternLength = 299;
// The "Met:" and "Zonder:" letters: a filter longer than a word is of no use,
// and every letter of it costs time in every match.
constexpr int kMaxFilterLength = 299;
// A rack holds seven tiles; the box takes a few more, for a board's worth.
constexpr int kMaxRackLength = 15;

// The type buttons in template order (their exchange positions), with the
// search type each selects.
struct TypeButton {
    int id;
    SearchType type;
};
inline constexpr TypeButton kTypeButtons[] = {
    {kIdSequence, SearchType::Sequence}, {kIdFrequency, SearchType::Frequency},
    {kIdAnagram, SearchType::Anagram},   {kIdAnagramMinus, SearchType::AnagramMinus},
    {kIdStack, SearchType::Stack},       {kIdSet, SearchType::Set},
    {kIdProduct, SearchType::Product},   {kIdSubset, SearchType::Subset},
    {kIdSum, SearchType::Sum},           {kIdTelephone, SearchType::Telephone},
};
inline constexpr auto kTypeIds = [] {
    std::array<int, std::size(kTypeButtons)> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = kTypeButtons[i].id;
    return ids;
}();
inline constexpr int kMaxButtons[] = {kIdMax100, kIdMax500, kIdMax1000, kIdMax15000};
inline constexpr int kMaxValues[] = {100, 500, 1000, 15000};
// Source i (1 to 4) and its button.
inline constexpr int kSourceButtons[] = {kIdSource1, kIdSource2, kIdSource3, kIdSource4,
                                         kIdSource5};

// Length 2 to 19 and its check box: the ids of 2 to 5 follow each other, and
// so do those of 6 to 19.
int LengthButton(int length);

// A chosen word-file set by the name of its files without their folder:
// "NL" for /home/an/lijsten/NL.
QString BaseNameOf(const std::string& base);

// What the boxes show in capitals, as the user types it.
class UpperCaseValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*position*/) const override {
        // Letter by letter, so that the text keeps its length and the caret its place.
        for (QChar& c : input)
            c = c.toUpper();
        return Acceptable;
    }
};

QString FromCp1252(std::string_view bytes);
std::string ToCp1252(const QString& text);

// The position of `id` in `ids`; -1 when it is not there.
int PositionOf(std::span<const int> ids, int id);

// A checkable button that a click does not check or clear by itself: the
// window's command decides its state, so a click and every other way of
// pressing it end alike. The radio buttons are in no QButtonGroup for the same
// reason, and because a group makes its checked button a Tab stop.
template <typename Button>
class CommandButton : public Button {
  public:
    using Button::Button;

  protected:
    void nextCheckState() override {}
};

Follow FollowOf(const ControlSpec& item);

// Where the template puts `item`, made as `widget`, in pixels of `font`.
QRect ControlRect(const ControlSpec& item, const QFont& font, const QWidget& widget);

// The widget of `item` on `dialog`, not yet named or placed.
QWidget* MakeControl(const ControlSpec& item, QWidget* dialog);

// The frames and the buttons that stay pressed in are drawn with the
// template style.
bool DrawnWithTemplateStyle(Kind kind);

// The objectName of `item` (its number, else its name) and its accessible
// name.
void NameControl(const ControlSpec& item, QWidget& widget);

// How `item` takes the focus; a Tab stop comes after `previousTab`, the one
// before it in template order. Returns the last Tab stop so far.
QWidget* SetFocusAndTab(const ControlSpec& item, QWidget& widget, QWidget* previousTab);

}  // namespace search_dlg

// Every file of the window finds its controls by number.
template <typename T>
T* CWordSearchDlg::Control(int id) const {
    return findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

}  // namespace lexikorn
