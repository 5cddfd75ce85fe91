// SPDX-License-Identifier: GPL-3.0-or-later
#include "word_search_dlg.h"

#include "control_ids.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QValidator>

#include "anagrams/anagrams.h"
#include "button_groups.h"
#include "dialog_template.h"
#include "games/rack.h"
#include "print_layout.h"
#include "printer_surface.h"
#include "qt_window_services.h"
#include "rank/ranked_search.h"
#include "result_commands.h"
#include "status_announcer.h"
#include "status_line.h"
#include "text/cp1252.h"
#include "tip_dlg.h"
#include "word_search_app.h"

#ifndef LEXIKORN_VERSION
#define LEXIKORN_VERSION "0"
#endif

namespace lexikorn {

namespace {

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

// clang-format off
constexpr ControlSpec kTemplate[] = {
    {kIdPattern, nullptr, Kind::PatternCombo, "", 115, 20, 268, 115, true, "Zoekpatroon"},
    {kIdMax100, nullptr, Kind::RadioPush, "100", 115, 37, 24, 15, false, nullptr},
    {kIdMax500, nullptr, Kind::RadioPush, "500", 139, 37, 24, 15, false, nullptr},
    {kIdMax1000, nullptr, Kind::RadioPush, "1000", 163, 37, 24, 15, false, nullptr},
    {kIdMax15000, nullptr, Kind::RadioPush, "15000", 187, 37, 24, 15, false, nullptr},
    {kIdCase, nullptr, Kind::Push, "&Hoofd", 213, 37, 24, 15, true, nullptr},
    {kIdCopy, nullptr, Kind::Push, "Ko&pieer", 238, 37, 31, 15, true, nullptr},
    {kIdPrint, nullptr, Kind::Push, "P&rint", 270, 37, 23, 15, true, nullptr},
    {kIdSort, nullptr, Kind::Push, "&Sorteer", 294, 37, 31, 15, true, nullptr},
    {kIdResultList, nullptr, Kind::ResultList, "", 113, 83, 269, 229, true, "Resultaat"},
    {kIdSearch, nullptr, Kind::DefaultPush, "&Ga zoeken", 402, 9, 65, 15, true, nullptr},
    {kIdSearchWithin, nullptr, Kind::Push, "&Doorzoeken", 402, 27, 65, 15, true, nullptr},
    {kIdChooseFile, nullptr, Kind::Push, "&Kies bestand...", 402, 65, 65, 15, true, nullptr},
    {kIdSource1, nullptr, Kind::SourcePush, "Alle woorden", 402, 81, 65, 15, true, nullptr},
    {kIdSource2, nullptr, Kind::SourcePush, "EGB '95", 402, 97, 65, 15, true, nullptr},
    {kIdWriteResult, nullptr, Kind::Push, "S&chrijf resultaat...", 402, 178, 65, 15, true, nullptr},
    {kIdHelp, nullptr, Kind::Push, "H&ulp...", 402, 197, 65, 15, true, nullptr},
    {kIdFont, nullptr, Kind::Push, "&Font...", 402, 216, 65, 15, true, nullptr},
    {kIdInterrupt, nullptr, Kind::Push, "&Onderbreek", 402, 235, 65, 15, true, nullptr},
    {kIdLength2, nullptr, Kind::LengthPush, "2", 16, 17, 20, 10, false, nullptr},
    {kIdLength3, nullptr, Kind::LengthPush, "3", 16, 32, 20, 10, false, nullptr},
    {kIdLength4, nullptr, Kind::LengthPush, "4", 16, 47, 20, 10, false, nullptr},
    {kIdLength5, nullptr, Kind::LengthPush, "5", 16, 62, 20, 10, false, nullptr},
    {kIdLength6, nullptr, Kind::LengthPush, "6", 16, 77, 20, 10, false, nullptr},
    {kIdLength7, nullptr, Kind::LengthPush, "7", 16, 92, 20, 10, false, nullptr},
    {kIdLength8, nullptr, Kind::LengthPush, "8", 40, 17, 20, 10, false, nullptr},
    {kIdLength9, nullptr, Kind::LengthPush, "9", 40, 32, 20, 10, false, nullptr},
    {kIdLength10, nullptr, Kind::LengthPush, "10", 40, 47, 20, 10, false, nullptr},
    {kIdLength11, nullptr, Kind::LengthPush, "11", 40, 62, 20, 10, false, nullptr},
    {kIdLength12, nullptr, Kind::LengthPush, "12", 40, 77, 20, 10, false, nullptr},
    {kIdLength13, nullptr, Kind::LengthPush, "13", 40, 92, 20, 10, false, nullptr},
    {kIdLength14, nullptr, Kind::LengthPush, "14", 64, 17, 23, 10, false, nullptr},
    {kIdLength15, nullptr, Kind::LengthPush, "15", 64, 32, 23, 10, false, nullptr},
    {kIdLength16, nullptr, Kind::LengthPush, "16", 64, 47, 23, 10, false, nullptr},
    {kIdLength17, nullptr, Kind::LengthPush, "17", 64, 62, 23, 10, false, nullptr},
    {kIdLength18, nullptr, Kind::LengthPush, "18", 64, 77, 23, 10, false, nullptr},
    {kIdLength19, nullptr, Kind::LengthPush, "19+", 64, 92, 23, 10, false, nullptr},
    {kIdAllLengths, nullptr, Kind::Push, "Alle", 16, 107, 29, 14, false, nullptr},
    {kIdNoLengths, nullptr, Kind::Push, "Geen", 58, 107, 29, 14, false, nullptr},
    {kIdSequence, nullptr, Kind::RadioPush, "Volgorde", 14, 186, 38, 13, false, nullptr},
    {kIdFrequency, nullptr, Kind::RadioPush, "Frequentie", 56, 185, 38, 13, false, nullptr},
    {kIdAnagram, nullptr, Kind::RadioPush, "Anagram", 14, 203, 38, 13, false, nullptr},
    {kIdAnagramMinus, nullptr, Kind::RadioPush, "Anagram-1", 56, 203, 38, 13, false, nullptr},
    {kIdStack, nullptr, Kind::RadioPush, "Stapel", 14, 220, 38, 13, false, nullptr},
    {kIdSet, nullptr, Kind::RadioPush, "Set", 14, 237, 38, 13, false, nullptr},
    {kIdProduct, nullptr, Kind::RadioPush, "Product", 14, 254, 38, 13, false, nullptr},
    {kIdSubset, nullptr, Kind::RadioPush, "Subset", 56, 237, 38, 13, false, nullptr},
    {kIdSum, nullptr, Kind::RadioPush, "Som", 56, 254, 38, 13, false, nullptr},
    {kIdTelephone, nullptr, Kind::RadioPush, "Telefoon", 56, 220, 38, 13, false, nullptr},
    {kIdClipboard, nullptr, Kind::HiddenEdit, "", 400, 308, 40, 14, false, "Klembord"},
    {kIdEnd, nullptr, Kind::Push, "Ei&nde", 402, 254, 65, 15, true, nullptr},
    {0, "groupAantalTekens", Kind::GroupBox, "Aantal &tekens", 7, 7, 91, 119, false, nullptr},
    {0, "groupZoektype", Kind::GroupBox, "&Zoektype", 7, 173, 91, 100, false, nullptr},
    {0, "groupZoekpatroon", Kind::GroupBox, "Zoekpatroon, &max. aantal enz., voortgang, resultaat",
     107, 7, 282, 312, false, nullptr},
    {kIdProgress, nullptr, Kind::Progress, "", 115, 55, 209, 10, false, "Voortgang"},
    {0, "labelVersie", Kind::Label,
     "Versie " LEXIKORN_VERSION "\nLexikorn, woordzoeker\nvoor puzzelaars", 398, 283, 72, 38,
     false, "Versie"},
    {kIdSource3, nullptr, Kind::SourcePush, "Derde bron", 402, 113, 65, 15, true, nullptr},
    {kIdSource4, nullptr, Kind::SourcePush, "Vierde bron", 402, 129, 65, 15, true, nullptr},
    // The fifth source, the letter games' set: the four of the template
    // stand closer to make room for it in their frame.
    {kIdSource5, nullptr, Kind::SourcePush, "Vijfde bron", 402, 145, 65, 15, true, nullptr},
    {0, "groupDiverse", Kind::GroupBox, "Diverse", 397, 167, 76, 107, false, nullptr},
    {0, "groupWoordbestanden", Kind::GroupBox, "Woordbest&anden", 397, 54, 76, 109, false, nullptr},
    {0, "groupResultaatfilter", Kind::GroupBox, "Resultaatfiltertekens", 7, 129, 91, 41, false,
     nullptr},
    {kIdWith, nullptr, Kind::Edit, "", 37, 140, 56, 12, true, nullptr},
    {kIdWithout, nullptr, Kind::Edit, "", 37, 154, 56, 12, true, nullptr},
    {0, "labelMet", Kind::Label, "Met:", 10, 142, 16, 8, false, nullptr},
    {0, "labelZonder", Kind::Label, "Zonder:", 10, 154, 26, 8, false, nullptr},
    {kIdWithLength, nullptr, Kind::CheckBox, "M&et lengte", 330, 40, 52, 8, true, nullptr},
    {kIdFocus, nullptr, Kind::HiddenPush, "Focus", 415, 277, 27, 7, false, nullptr},
    {kIdIjOneLetter, nullptr, Kind::CheckBox, "I&J één letter", 330, 54, 52, 8, true, nullptr},
    {kIdIjSquare, nullptr, Kind::LengthPush, "&IJ-vak", 402, 43, 36, 11, true, "IJ in één vakje"},
    {kIdRestore, nullptr, Kind::Push, "&Vorige", 440, 43, 27, 11, true, nullptr},
    {0, "groupSets", Kind::GroupBox, "Set voor / en \\", 7, 274, 91, 44, false, nullptr},
    {0, "labelSlash", Kind::Label, "/", 15, 285, 10, 8, false, nullptr},
    {kIdSlashSet, nullptr, Kind::Edit, "", 26, 284, 67, 12, true, "Set voor /"},
    {0, "labelBackslash", Kind::Label, "\\", 15, 304, 10, 8, false, nullptr},
    {kIdBackslashSet, nullptr, Kind::Edit, "", 26, 302, 67, 12, true, "Set voor \\"},
};
// clang-format on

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

QRect Followed(QRect rect, Follow follow, QSize extra) {
    if (follow.moveX)
        rect.translate(extra.width(), 0);
    if (follow.growX)
        rect.setWidth(rect.width() + extra.width());
    if (follow.moveY)
        rect.translate(0, extra.height());
    if (follow.growY)
        rect.setHeight(rect.height() + extra.height());
    return rect;
}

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
constexpr TypeButton kTypeButtons[] = {
    {kIdSequence, SearchType::Sequence}, {kIdFrequency, SearchType::Frequency},
    {kIdAnagram, SearchType::Anagram},   {kIdAnagramMinus, SearchType::AnagramMinus},
    {kIdStack, SearchType::Stack},       {kIdSet, SearchType::Set},
    {kIdProduct, SearchType::Product},   {kIdSubset, SearchType::Subset},
    {kIdSum, SearchType::Sum},           {kIdTelephone, SearchType::Telephone},
};
constexpr auto kTypeIds = [] {
    std::array<int, std::size(kTypeButtons)> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = kTypeButtons[i].id;
    return ids;
}();
constexpr int kMaxButtons[] = {kIdMax100, kIdMax500, kIdMax1000, kIdMax15000};
constexpr int kMaxValues[] = {100, 500, 1000, 15000};
// Source i (1 to 4) and its button.
constexpr int kSourceButtons[] = {kIdSource1, kIdSource2, kIdSource3, kIdSource4, kIdSource5};

// Length 2 to 19 and its check box: the ids of 2 to 5 follow each other, and
// so do those of 6 to 19.
int LengthButton(int length) {
    return length <= 5 ? kIdLength2 + (length - 2) : kIdLength6 + (length - 6);
}

// A chosen word-file set by the name of its files without their folder:
// "NL" for /home/an/lijsten/NL.
QString BaseNameOf(const std::string& base) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(base))).fileName();
}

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

QString FromCp1252(std::string_view bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

std::string ToCp1252(const QString& text) {
    return Utf8ToCp1252Lossy(text.toStdString());
}

// The position of `id` in `ids`; -1 when it is not there.
int PositionOf(std::span<const int> ids, int id) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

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

Follow FollowOf(const ControlSpec& item) {
    if (item.id == kIdResultList ||
        (item.name != nullptr && std::string_view(item.name) == "groupZoekpatroon"))
        return {false, true, false, true};
    if (item.id == kIdPattern || item.id == kIdProgress)
        return {false, true, false, false};
    // Right of the list: its switches, then the column of commands.
    if (item.id == kIdWithLength || item.id == kIdIjOneLetter || item.x >= 390)
        return {true, false, false, false};
    return {};
}

// Where the template puts `item`, made as `widget`, in pixels of `font`.
QRect ControlRect(const ControlSpec& item, const QFont& font, const QWidget& widget) {
    QRect rect = DialogUnitRect(font, item.x, item.y, item.w, item.h);
    if (item.kind == Kind::PatternCombo) {
        // The template's height includes the drop-down list.
        rect.setHeight(widget.sizeHint().height());
    } else if (item.kind == Kind::CheckBox) {
        // The template's height is one text line; the box needs its own, but
        // grows by no more than 2 dialog units each way, to stay clear of
        // the next row at a small dialog font.
        const int slack = DialogUnitRect(font, 0, 0, 0, 2).height();
        const int height = std::min(std::max(rect.height(), widget.sizeHint().height()),
                                    rect.height() + 2 * slack);
        rect.adjust(0, -(height - rect.height()) / 2, 0, 0);
        rect.setHeight(height);
        // As wide as its text asks, up to the frame's inner edge; then to the
        // left, up to the buttons of its row: the template's width is too
        // narrow at small dialog fonts, where text is relatively wider.
        const int frameInside = DialogUnitRect(font, 0, 0, 387, 0).width();
        const int rowEnd = DialogUnitRect(font, 0, 0, 326, 0).width();
        const int wanted = widget.sizeHint().width();
        if (wanted > rect.width()) {
            rect.setRight(std::min(frameInside, rect.left() + wanted) - 1);
            if (rect.width() < wanted)
                rect.setLeft(std::max(rowEnd, rect.right() + 1 - wanted));
        }
    }
    return rect;
}

QString Caption(const char* text) {
    QString caption = QString::fromUtf8(text);
    caption.remove(QLatin1Char('&'));
    return caption;
}

// The pattern box: an editable combo box whose list is the pattern history.
QComboBox* MakePatternBox(QWidget* dialog) {
    auto* combo = new QComboBox(dialog);
    combo->setEditable(true);
    // The list is the history: the program adds to it, Enter does not.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Typed text stays as typed; a history entry is picked from the list.
    combo->setCompleter(nullptr);
    combo->setMaxVisibleItems(12);
    combo->setValidator(new UpperCaseValidator(combo));
    combo->lineEdit()->setObjectName(QStringLiteral("1101-edit"));
    // An editable combo box is named by its text on some platforms;
    // the description and the edit inside keep what it is.
    combo->setAccessibleDescription(QStringLiteral("Zoekpatroon"));
    combo->lineEdit()->setAccessibleName(QStringLiteral("Zoekpatroon"));
    return combo;
}

QListWidget* MakeResultList(QWidget* dialog) {
    auto* list = new QListWidget(dialog);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSortingEnabled(false);
    list->setUniformItemSizes(true);
    list->setFrameShadow(QFrame::Sunken);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return list;
}

QProgressBar* MakeProgressBar(QWidget* dialog) {
    auto* bar = new QProgressBar(dialog);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

// The push buttons of every kind: commands, the pressed-in choices (lengths,
// types, maximum, sources) and the hidden one.
QPushButton* MakePushButton(const ControlSpec& item, const QString& text, QWidget* dialog) {
    const bool checkable = item.kind == Kind::SourcePush || item.kind == Kind::RadioPush ||
                           item.kind == Kind::LengthPush;
    QPushButton* button =
        checkable ? new CommandButton<QPushButton>(text, dialog) : new QPushButton(text, dialog);
    if (item.kind == Kind::DefaultPush)
        button->setDefault(true);
    if (item.kind == Kind::HiddenPush)
        button->hide();
    if (checkable)
        button->setCheckable(true);
    if (item.kind == Kind::RadioPush || item.kind == Kind::SourcePush)
        SetChoiceOfOne(button);
    if (item.kind == Kind::RadioPush || item.kind == Kind::LengthPush) {
        // Enter on a pressed-in button still means "&Ga zoeken".
        button->setAutoDefault(false);
    }
    return button;
}

QLineEdit* MakeEdit(const ControlSpec& item, QWidget* dialog) {
    auto* edit = new QLineEdit(dialog);
    if (item.kind == Kind::Edit)
        edit->setValidator(new UpperCaseValidator(edit));
    if (item.id == kIdWith || item.id == kIdWithout)
        edit->setMaxLength(kMaxFilterLength);
    if (item.kind == Kind::HiddenEdit)
        edit->hide();
    return edit;
}

QLabel* MakeLabel(const QString& text, QWidget* dialog) {
    auto* label = new QLabel(text, dialog);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    // The version's lines break between words where a scaled font makes
    // them wider than their room.
    label->setWordWrap(text.contains(QLatin1Char('\n')));
    return label;
}

// The widget of `item` on `dialog`, not yet named or placed.
QWidget* MakeControl(const ControlSpec& item, QWidget* dialog) {
    const QString text = QString::fromUtf8(item.text);
    switch (item.kind) {
        case Kind::PatternCombo:
            return MakePatternBox(dialog);
        case Kind::ResultList:
            return MakeResultList(dialog);
        case Kind::Progress:
            return MakeProgressBar(dialog);
        case Kind::Push:
        case Kind::DefaultPush:
        case Kind::SourcePush:
        case Kind::HiddenPush:
        case Kind::RadioPush:
        case Kind::LengthPush:
            return MakePushButton(item, text, dialog);
        case Kind::CheckBox:
            return new CommandButton<QCheckBox>(text, dialog);
        case Kind::Edit:
        case Kind::HiddenEdit:
            return MakeEdit(item, dialog);
        case Kind::GroupBox: {
            auto* frame = new QGroupBox(text, dialog);
            frame->setAttribute(Qt::WA_TransparentForMouseEvents);
            return frame;
        }
        case Kind::Label:
            return MakeLabel(text, dialog);
    }
    return nullptr;
}

// The frames and the buttons that stay pressed in are drawn with the
// template style.
bool DrawnWithTemplateStyle(Kind kind) {
    return kind == Kind::GroupBox || kind == Kind::SourcePush || kind == Kind::RadioPush ||
           kind == Kind::LengthPush || kind == Kind::CheckBox;
}

// The objectName of `item` (its number, else its name) and its accessible
// name.
void NameControl(const ControlSpec& item, QWidget& widget) {
    widget.setObjectName(item.id != 0 ? QString::number(item.id) : QString::fromLatin1(item.name));
    if (item.kind == Kind::Label) {
        // A label is named by its text, whatever that becomes; the
        // template's name says what kind of text it is.
        if (item.accessible != nullptr)
            widget.setAccessibleDescription(QString::fromUtf8(item.accessible));
    } else if (item.accessible != nullptr) {
        widget.setAccessibleName(QString::fromUtf8(item.accessible));
    } else if (item.kind != Kind::Edit) {
        widget.setAccessibleName(Caption(item.text));
    }
}

// How `item` takes the focus; a Tab stop comes after `previousTab`, the one
// before it in template order. Returns the last Tab stop so far.
QWidget* SetFocusAndTab(const ControlSpec& item, QWidget& widget, QWidget* previousTab) {
    if (item.tabStop) {
        widget.setFocusPolicy(Qt::StrongFocus);
        if (previousTab != nullptr)
            QWidget::setTabOrder(previousTab, &widget);
        return &widget;
    }
    if (item.kind == Kind::GroupBox || item.kind == Kind::Label || item.kind == Kind::Progress ||
        item.kind == Kind::HiddenEdit || item.kind == Kind::HiddenPush) {
        widget.setFocusPolicy(Qt::NoFocus);
    } else {
        widget.setFocusPolicy(Qt::ClickFocus);
    }
    return previousTab;
}

}  // namespace

// ---------------------------------------------------------------------------

CWordSearchDlg::CWordSearchDlg(Prompts& prompts, QWidget* parent)
    : QDialog(parent),
      prompts(prompts),
      ranking([this](const std::string& message) {
          this->prompts.ShowMessage(
              this,
              QString::fromLocal8Bit(message) +
                  QStringLiteral(".\nDe lijst wordt niet op gebruik gesorteerd."),
              QStringLiteral("Oei"), Prompts::Icon::Information);
      }),
      settingsPaths(SettingsFilePaths()),
      helpPath(HelpDocumentPath()) {
    setObjectName(QStringLiteral("CWordSearchDlg"));
    setWindowTitle(QStringLiteral("Lexikorn"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    const QSize templateSize = DialogUnitRect(font(), 0, 0, kTemplateWidth, kTemplateHeight).size();
    setMinimumSize(templateSize);
    resize(templateSize);

    UseButtonAccessibility(*this);
    BuildControls();
    BuildAnagramWords();
    BuildStatusRow();
    BuildClueRow();
    ranking.SetClueWarning([this](const std::string& message) {
        this->prompts.ShowMessage(
            this,
            FromCp1252(message) + QStringLiteral(".\nDe lijst staat niet in de volgorde van de "
                                                 "omschrijving."),
            QStringLiteral("Oei"), Prompts::Icon::Information);
    });
    new ButtonGroupKeys(*this);
    announcer = new StatusAnnouncer(this);
    services =
        std::make_unique<QtWindowServices>(*this, *resultList, *patternBox, *progressBar, prompts);
    session = std::make_unique<SearchSession>(*services);
    // A refused pattern's box says why, as the command line does.
    services->SetMessageDetail([this](std::string_view text, std::string_view caption) {
        if (caption != "Patroon fout" || text != ToCp1252(patternBox->currentText()))
            return std::string();
        return session->RefusalReason();
    });

    // Ranking by use is one step from the list, by mouse (its context menu)
    // and by keyboard (the shortcut works anywhere in the window).
    rankAction = new QAction(QStringLiteral("Op gebruik sorteren"), this);
    rankAction->setObjectName(QStringLiteral("rankByUse"));
    rankAction->setCheckable(true);
    rankAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    rankAction->setShortcutContext(Qt::WindowShortcut);
    rankAction->setToolTip(QStringLiteral("De meest gebruikte woorden eerst (Ctrl+G)"));
    addAction(rankAction);
    resultList->setContextMenuPolicy(Qt::ActionsContextMenu);
    resultList->addAction(rankAction);
    connect(rankAction, &QAction::triggered, this, [this](bool on) { OnRankByUse(on); });

    // Ordering by score sits beside it: the game's letter values, the best
    // word first; the two orders take turns.
    scoreAction = new QAction(QStringLiteral("Op &punten sorteren"), this);
    scoreAction->setObjectName(QStringLiteral("scoreByPoints"));
    scoreAction->setCheckable(true);
    scoreAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    scoreAction->setShortcutContext(Qt::WindowShortcut);
    scoreAction->setToolTip(
        QStringLiteral("Het woord met de meeste punten eerst, naar [spel] telling (Ctrl+T)"));
    addAction(scoreAction);
    resultList->addAction(scoreAction);
    resultList->setAccessibleDescription(
        QStringLiteral("Contextmenu of Ctrl+G: op gebruik sorteren; Ctrl+T: op punten sorteren"));
    connect(scoreAction, &QAction::triggered, this, [this](bool on) { OnScoreByPoints(on); });

    ConnectCommands();
    qApp->installEventFilter(this);
}

CWordSearchDlg::~CWordSearchDlg() {
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
}

void CWordSearchDlg::SetSettingsPath(const QString& path) {
    settingsPaths = QStringList{path};
}

void CWordSearchDlg::SetSettingsPaths(const QStringList& paths) {
    settingsPaths = paths;
}

void CWordSearchDlg::SetHelpPath(const QString& path) {
    helpPath = path;
}

void CWordSearchDlg::SetStatePath(const QString& path) {
    statePath = path;
}

template <typename T>
T* CWordSearchDlg::Control(int id) const {
    return findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CWordSearchDlg::BuildControls() {
    const QFont dialogFont = font();
    QWidget* previousTab = nullptr;
    QList<QWidget*> frames;
    QList<QWidget*> styled;
    // In template order: the order of the children, and of the Tab stops.
    for (const ControlSpec& item : kTemplate) {
        QWidget* widget = MakeControl(item, this);
        NameControl(item, *widget);
        widget->setGeometry(ControlRect(item, dialogFont, *widget));
        previousTab = SetFocusAndTab(item, *widget, previousTab);
        if (item.kind == Kind::GroupBox)
            frames.append(widget);
        if (DrawnWithTemplateStyle(item.kind))
            styled.append(widget);
    }
    patternBox = Control<QComboBox>(kIdPattern);
    resultList = Control<QListWidget>(kIdResultList);
    progressBar = Control<QProgressBar>(kIdProgress);
    // The frames are drawn behind the controls they frame.
    for (QWidget* frame : frames)
        frame->lower();
    UseTemplateStyle(styled);
    NameButtonGroups();
    SetLabelBuddies();
}

void CWordSearchDlg::UseTemplateStyle(const QList<QWidget*>& widgets) {
    // Made after the controls: the dialog deletes its children in the order
    // they came, so the style outlives the controls drawn with it.
    templateStyle = new TemplateStyle;
    templateStyle->setParent(this);
    for (QWidget* widget : widgets)
        widget->setStyle(templateStyle);
}

void CWordSearchDlg::NameButtonGroups() {
    // A button's number or word means little without its group: a screen
    // reader hears "Aantal tekens: 5", "Maximum aantal resultaten: 500".
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
        SetButtonContext(Control<QAbstractButton>(LengthButton(length)),
                         QStringLiteral("Aantal tekens"));
    for (int id : {kIdAllLengths, kIdNoLengths})
        SetButtonContext(Control<QAbstractButton>(id), QStringLiteral("Aantal tekens"));
    for (int id : kTypeIds)
        SetButtonContext(Control<QAbstractButton>(id), QStringLiteral("Zoektype"));
    for (int id : kMaxButtons)
        SetButtonContext(Control<QAbstractButton>(id), QStringLiteral("Maximum aantal resultaten"));
    for (int id : kSourceButtons)
        SetButtonContext(Control<QAbstractButton>(id), QStringLiteral("Woordbestand"));
}

void CWordSearchDlg::SetLabelBuddies() {
    findChild<QLabel*>(QStringLiteral("labelMet"))->setBuddy(Control<QLineEdit>(kIdWith));
    findChild<QLabel*>(QStringLiteral("labelZonder"))->setBuddy(Control<QLineEdit>(kIdWithout));
    // A screen reader names an edit by its label when it has one: a label of
    // one sign ("/") is named in full, as the edit is.
    for (const auto& [name, id] :
         {std::pair{"labelSlash", kIdSlashSet}, std::pair{"labelBackslash", kIdBackslashSet}}) {
        auto* label = findChild<QLabel*>(QString::fromLatin1(name));
        auto* edit = Control<QLineEdit>(id);
        label->setBuddy(edit);
        label->setAccessibleName(edit->accessibleName());
    }
}

void CWordSearchDlg::BuildAnagramWords() {
    auto* label = new QLabel(QStringLiteral("Anagram in &woorden:"), this);
    label->setObjectName(QStringLiteral("labelWoorden"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFocusPolicy(Qt::NoFocus);

    anagramWords = new QSpinBox(this);
    anagramWords->setObjectName(QStringLiteral("spinWoorden"));
    anagramWords->setRange(1, kMaxAnagramWords);
    anagramWords->setValue(1);
    anagramWords->setAccessibleName(QStringLiteral("Anagram in woorden"));
    anagramWords->setAccessibleDescription(QStringLiteral(
        "1: Anagram zoekt losse woorden; 2 tot 6: Anagram zoekt anagrammen van zoveel woorden"));
    anagramWords->setToolTip(anagramWords->accessibleDescription());
    anagramWords->setFocusPolicy(Qt::StrongFocus);
    label->setBuddy(anagramWords);

    PlaceAnagramWords(QSize());
    // The last stop, as it is the lowest control of the left column.
    setTabOrder(Control<QLineEdit>(kIdBackslashSet), anagramWords);
}

void CWordSearchDlg::PlaceAnagramWords(QSize extra) {
    const QFont dialogFont = font();
    const Follow below{false, false, true, false};
    QRect box = DialogUnitRect(dialogFont, kAnagramWordsBox.x, kAnagramWordsBox.y,
                               kAnagramWordsBox.w, kAnagramWordsBox.h);
    // Its arrows need their height, which a small dialog font does not give
    // the row: it grows into the margins around the row, 2 dialog units up
    // and 4 down at most.
    const int up = DialogUnitRect(dialogFont, 0, 0, 0, 2).height();
    const int down = DialogUnitRect(dialogFont, 0, 0, 0, 4).height();
    const int grow = std::min(anagramWords->sizeHint().height() - box.height(), up + down);
    if (grow > 0)
        box.adjust(0, -std::min(grow / 2, up), 0, grow - std::min(grow / 2, up));
    // And its number its width: it grows to the left, into what the label's
    // text leaves free.
    auto* label = findChild<QLabel*>(QStringLiteral("labelWoorden"), Qt::FindDirectChildrenOnly);
    QRect labelRect = DialogUnitRect(dialogFont, kAnagramWordsLabel.x, kAnagramWordsLabel.y,
                                     kAnagramWordsLabel.w, kAnagramWordsLabel.h);
    const int textEnd = labelRect.left() + label->sizeHint().width() + 2;
    if (anagramWords->sizeHint().width() > box.width())
        box.setLeft(std::max(textEnd, box.right() + 1 - anagramWords->sizeHint().width()));
    labelRect.setRight(std::min(labelRect.right(), box.left() - 1));
    anagramWords->setGeometry(Followed(box, below, extra));
    label->setGeometry(Followed(labelRect, below, extra));
}

void CWordSearchDlg::FitToScreen() {
    const QScreen* target = QGuiApplication::screenAt(QCursor::pos());
    if (target == nullptr)
        target = screen();
    if (target == nullptr)
        return;
    // The title bar and borders are the window manager's; before the window
    // is first shown they are unknown, so room is kept for a usual frame.
    const QMargins usualFrame(4, 32, 4, 4);
    QMargins frame(geometry().left() - frameGeometry().left(),
                   geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(),
                   frameGeometry().bottom() - geometry().bottom());
    if (frame.top() < usualFrame.top())
        frame = usualFrame;
    const QSize room = target->availableGeometry().marginsRemoved(frame).size();
    const QFont fitted = FitDialogFont(DialogFont(), QSize(kTemplateWidth, kTemplateHeight), room);
    if (fitted == font())
        return;
    setFont(fitted);
    PlaceControls();
}

void CWordSearchDlg::PlaceControls() {
    const QFont dialogFont = font();
    const QSize smallest = DialogUnitRect(dialogFont, 0, 0, kTemplateWidth, kTemplateHeight).size();
    if (minimumSize() != smallest) {
        setMinimumSize(smallest);
        if (!isVisible())
            resize(smallest);
    }
    const QSize extra = (size() - smallest).expandedTo(QSize(0, 0));
    for (const ControlSpec& item : kTemplate) {
        const QString name =
            item.id != 0 ? QString::number(item.id) : QString::fromLatin1(item.name);
        if (auto* widget = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
            widget->setGeometry(
                Followed(ControlRect(item, dialogFont, *widget), FollowOf(item), extra));
    }
    PlaceAnagramWords(extra);
    PlaceStatusRow(extra);
    PlaceClueRow(extra);
    MakeRoomForPattern();
    FitPatternBox();
}

void CWordSearchDlg::MakeRoomForPattern() {
    // The pattern box in the list's font: where the font is taller than the
    // template's line (a large font, a small or scaled screen), the rows
    // below it in the frame move down and the list gives up the room.
    patternBox->setFont(listFont);
    const int rowTop = Control<QWidget>(kIdMax100)->geometry().top();
    const int room = rowTop - patternBox->geometry().top() - 1;
    // Its frame and margins give way first, by up to 4 pixels (FitPatternBox).
    const int hint = patternBox->sizeHint().height();
    const int frame = hint - patternBox->fontMetrics().height();
    const int push = std::min(hint - std::min(frame, 4) - room, resultList->height() / 2);
    if (push <= 0)
        return;
    for (int id : {kIdMax100, kIdMax500, kIdMax1000, kIdMax15000, kIdCase, kIdCopy, kIdPrint,
                   kIdSort, kIdWithLength, kIdIjOneLetter, kIdProgress}) {
        QWidget* control = Control<QWidget>(id);
        control->move(control->pos() + QPoint(0, push));
    }
    for (QWidget* control : {static_cast<QWidget*>(clueLabel), static_cast<QWidget*>(clueBox)})
        control->move(control->pos() + QPoint(0, push));
    resultList->setGeometry(resultList->geometry().adjusted(0, push, 0, 0));
}

void CWordSearchDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (patternBox != nullptr && statusLine != nullptr)
        PlaceControls();
}

void CWordSearchDlg::BuildStatusRow() {
    statusLine = new StatusLine(this);
    // The action's switch in view, a command like the other check boxes.
    rankBox = new CommandButton<QCheckBox>(QStringLiteral("Op ge&bruik"), this);
    rankBox->setObjectName(QString::number(kIdRankByUse));
    rankBox->setAccessibleName(QStringLiteral("Op gebruik sorteren"));
    rankBox->setToolTip(QStringLiteral("De meest gebruikte woorden eerst (Alt+B, Ctrl+G)"));
    rankBox->setAccessibleDescription(rankBox->toolTip());
    rankBox->setFocusPolicy(Qt::StrongFocus);
    rankBox->setStyle(templateStyle);
    // Right after the list it orders.
    setTabOrder(Control<QWidget>(kIdResultList), rankBox);

    // The rack of a Volgorde search: its letters fill the board's open
    // squares. Every letter of its caption is another control's Alt key, so
    // Alt+X reaches it.
    rackLabel = new QLabel(QStringLiteral("Letterbak:"), this);
    rackLabel->setObjectName(QStringLiteral("labelLetterbak"));
    rackLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rackEdit = new QLineEdit(this);
    rackEdit->setObjectName(QString::number(kIdRack));
    rackEdit->setValidator(new UpperCaseValidator(rackEdit));
    rackEdit->setMaxLength(kMaxRackLength);
    rackEdit->setAccessibleName(QStringLiteral("Letterbak"));
    rackEdit->setToolTip(QStringLiteral(
        "Volgorde: de letters van je rek vullen de open vakjes van het patroon (het bord); "
        "? is een blanco (Alt+X)"));
    rackEdit->setAccessibleDescription(rackEdit->toolTip());
    rackLabel->setBuddy(rackEdit);
    auto* rackKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_X), this);
    connect(rackKey, &QShortcut::activated, this, [this] {
        rackEdit->setFocus(Qt::ShortcutFocusReason);
        rackEdit->selectAll();
    });
    setTabOrder(rankBox, rackEdit);
    PlaceStatusRow(QSize());
}

void CWordSearchDlg::PlaceStatusRow(QSize extra) {
    const QFont dialogFont = font();
    statusLine->setGeometry(Followed(
        DialogUnitRect(dialogFont, kStatusLine.x, kStatusLine.y, kStatusLine.w, kStatusLine.h),
        {false, true, true, false}, extra));
    rankBox->setGeometry(
        Followed(DialogUnitRect(dialogFont, kRankBox.x, kRankBox.y, kRankBox.w, kRankBox.h),
                 {true, false, true, false}, extra));
    rackLabel->setGeometry(
        Followed(DialogUnitRect(dialogFont, kRackLabel.x, kRackLabel.y, kRackLabel.w, kRackLabel.h),
                 {true, false, true, false}, extra));
    rackEdit->setGeometry(
        Followed(DialogUnitRect(dialogFont, kRackBox.x, kRackBox.y, kRackBox.w, kRackBox.h),
                 {true, false, true, false}, extra));
}

void CWordSearchDlg::BuildClueRow() {
    // Every letter of "Omschrijving" answers another control already: Alt+Y
    // (the IJ of "schrijving" as it was once written) reaches the box.
    clueLabel = new QLabel(QStringLiteral("Omschrijving:"), this);
    clueLabel->setObjectName(QStringLiteral("labelOmschrijving"));
    clueBox = new QLineEdit(this);
    clueBox->setObjectName(QString::number(kIdClue));
    clueBox->setAccessibleName(QStringLiteral("Omschrijving"));
    clueBox->setToolTip(QStringLiteral(
        "De woorden die dit betekenen eerst bij Ga zoeken, de nauwst verwante eerst (Alt+Y)"));
    clueBox->setAccessibleDescription(clueBox->toolTip());
    clueBox->setMaxLength(kMaxPatternLength);
    clueBox->setClearButtonEnabled(true);
    clueLabel->setBuddy(clueBox);
    auto* reach = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Y), this);
    connect(reach, &QShortcut::activated, clueBox, [this] {
        clueBox->setFocus(Qt::ShortcutFocusReason);
        clueBox->selectAll();
    });
    // Enter in the box searches, as in the pattern box.
    connect(clueBox, &QLineEdit::returnPressed, this, [this] { OnSearch(); });
    // Right after the pattern it goes with.
    setTabOrder(patternBox, clueBox);
    PlaceClueRow(QSize());
}

void CWordSearchDlg::PlaceClueRow(QSize extra) {
    const QFont dialogFont = font();
    clueLabel->setGeometry(
        DialogUnitRect(dialogFont, kClueLabel.x, kClueLabel.y, kClueLabel.w, kClueLabel.h));
    // As wide as the list, as the pattern box is.
    clueBox->setGeometry(
        Followed(DialogUnitRect(dialogFont, kClueBox.x, kClueBox.y, kClueBox.w, kClueBox.h),
                 {false, true, false, false}, extra));
}

void CWordSearchDlg::ShowClueRelations() {
    for (int i = 0; i + 1 < resultList->count(); ++i) {
        QListWidgetItem* item = resultList->item(i);
        const ClueCandidate* candidate = ranking.ClueOf(ToCp1252(item->text()));
        const QString relation =
            candidate != nullptr
                ? QStringLiteral("Omschrijving: ") +
                      QString::fromLatin1(candidate->Relation().data(),
                                          static_cast<int>(candidate->Relation().size()))
                : QString();
        item->setToolTip(relation);
        item->setData(Qt::AccessibleDescriptionRole, relation);
    }
}

void CWordSearchDlg::FitPatternBox() {
    // The pattern box is as tall as its font asks, but no taller than the room
    // above the next row: the template gives it one line of the dialog font.
    QRect rect = patternBox->geometry();
    int room = height() - rect.top();
    for (QWidget* other : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other == patternBox || other->isHidden() || qobject_cast<QGroupBox*>(other) != nullptr)
            continue;
        const QRect below = other->geometry();
        if (below.top() > rect.top() && below.left() <= rect.right() &&
            below.right() >= rect.left()) {
            room = std::min(room, below.top() - rect.top() - 1);
        }
    }
    // Its frame and margins give way first; a font too tall for the room
    // itself is shown smaller here, as the list keeps it.
    QFont font = listFont;
    const int frame = patternBox->sizeHint().height() - patternBox->fontMetrics().height();
    const int textRoom = room - std::min(frame, 4);
    while (QFontMetrics(font).height() > textRoom && QFontInfo(font).pixelSize() > 6)
        font.setPixelSize(QFontInfo(font).pixelSize() - 1);
    if (font != patternBox->font())
        patternBox->setFont(font);
    rect.setHeight(std::min(patternBox->sizeHint().height(), room));
    patternBox->setGeometry(rect);
}

void CWordSearchDlg::ConnectCommands() {
    for (QAbstractButton* button :
         findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        bool numbered = false;
        const int id = button->objectName().toInt(&numbered);
        if (!numbered)
            continue;
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        if (button->isCheckable()) {
            connect(button, &QAbstractButton::toggled, this,
                    [this, id](bool checked) { OnToggledOutside(id, checked); });
        }
    }
}

void CWordSearchDlg::OnToggledOutside(int id, bool checked) {
    // A click leaves the state to OnCommand, and so do the program's own
    // changes: a change seen here came from outside (an accessibility Toggle,
    // toggle() or setChecked()).
    if (changingChecks)
        return;
    SetChecked(id, !checked);
    OnCommand(id);
}

void CWordSearchDlg::OnCommand(int id) {
    if (const int position = PositionOf(kTypeIds, id); position >= 0) {
        CheckOnly(kTypeIds, position);
        if (id == kIdAnagramMinus)
            OnAnagramMinus();
        return;
    }
    if (const int position = PositionOf(kMaxButtons, id); position >= 0) {
        CheckOnly(kMaxButtons, position);
        return;
    }
    if (const int position = PositionOf(kSourceButtons, id); position >= 0) {
        SelectSource(position + 1);
        return;
    }
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        if (id == LengthButton(length)) {
            SetChecked(id, !Control<QAbstractButton>(id)->isChecked());
            return;
        }
    }
    if (id == kIdIjSquare) {
        OnToggleIJSquare();
        return;
    }
    if (id == kIdRankByUse) {
        OnRankByUse(!ranking.On());
        return;
    }
    using Handler = void (CWordSearchDlg::*)();
    static constexpr std::pair<int, Handler> handlers[] = {
        {kIdAllLengths, &CWordSearchDlg::OnSelectAll},
        {kIdNoLengths, &CWordSearchDlg::OnSelectNone},
        {kIdSearch, &CWordSearchDlg::OnSearch},
        {kIdChooseFile, &CWordSearchDlg::OnChooseFile},
        {kIdWriteResult, &CWordSearchDlg::OnWriteResult},
        {kIdHelp, &CWordSearchDlg::ShowHelp},
        {kIdInterrupt, &CWordSearchDlg::OnInterrupt},
        {kIdFont, &CWordSearchDlg::OnChooseFont},
        {kIdSearchWithin, &CWordSearchDlg::OnSearchWithin},
        {kIdCopy, &CWordSearchDlg::OnCopy},
        {kIdCase, &CWordSearchDlg::OnToggleCase},
        {kIdPrint, &CWordSearchDlg::OnPrint},
        {kIdSort, &CWordSearchDlg::OnSort},
        {kIdWithLength, &CWordSearchDlg::OnToggleWithLength},
        {kIdFocus, &CWordSearchDlg::OnFocusPattern},
        {kIdIjOneLetter, &CWordSearchDlg::OnToggleIJ},
        {kIdRestore, &CWordSearchDlg::OnRestore},
        {kIdEnd, &CWordSearchDlg::accept},
    };
    for (const auto& [handlerId, handler] : handlers) {
        if (handlerId == id) {
            (this->*handler)();
            return;
        }
    }
}

void CWordSearchDlg::SetChecked(int id, bool checked) {
    const bool outer = changingChecks;
    changingChecks = true;
    Control<QAbstractButton>(id)->setChecked(checked);
    changingChecks = outer;
}

void CWordSearchDlg::CheckOnly(std::span<const int> ids, int position) {
    for (std::size_t i = 0; i < ids.size(); ++i)
        SetChecked(ids[i], static_cast<int>(i) == position);
}

// ---------------------------------------------------------------------------
// Start-up

void CWordSearchDlg::setVisible(bool visible) {
    if (visible && !initialised)
        OnInitDialog();
    QDialog::setVisible(visible);
}

void CWordSearchDlg::OnInitDialog() {
    if (initialised)
        return;
    initialised = true;

    DoDataExchange(false);

    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        const QString file = QStringLiteral(":/lexikorn/lexikorn-%1.png").arg(size);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    if (!icon.isNull())
        setWindowIcon(icon);

    OnSelectAll();
    CheckOnly(kTypeIds, 0);     // "Volgorde"
    CheckOnly(kMaxButtons, 0);  // "100"
    LoadSettings();

    listFont = QFont(fontFace);
    listFont.setPixelSize(17);
    listFont.setWeight(QFont::Normal);
    listFont.setItalic(false);
    listFont.setUnderline(false);
    listFont.setStrikeOut(false);
    // The classic fixed face is seldom installed; its stand-in must be fixed-pitch too.
    if (fontFace.compare(QStringLiteral("Fixedsys"), Qt::CaseInsensitive) == 0) {
        listFont.setStyleHint(QFont::TypeWriter);
    }
    ApplyListFont();
    OnFocusPattern();

    SetChecked(kIdIjOneLetter, session->Settings().ijAsOneLetter);
    SetChecked(kIdIjSquare, session->Settings().ijSquare);
    Control<QPushButton>(kIdIjSquare)
        ->setToolTip(
            QStringLiteral("IJ telt als één letter, zoals in één vakje van een kruiswoordpuzzel"));
    std::optional<WindowState> restoredState;
    if (!statePath.isEmpty())
        restoredState = LoadWindowState(statePath);
    if (restoredState)
        ApplyState(*restoredState);
    if (session->Settings().ijSquare)
        ShowBaseInTitle();
    FitToScreen();
    PlaceNearCursor();
    if (restoredState)
        ApplyGeometry(*restoredState);
}

void CWordSearchDlg::ApplyListFont() {
    resultList->setFont(listFont);
    patternBox->setFont(listFont);
    // The pattern box grows or shrinks with its font; it keeps its place.
    FitPatternBox();
}

void CWordSearchDlg::PlaceNearCursor() {
    QPoint topLeft = QCursor::pos() - QPoint(width() / 2, height() / 2);
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(
            std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width())));
        topLeft.setY(
            std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(topLeft);
}

void CWordSearchDlg::LoadSettings() {
    std::vector<std::string> layers;
    for (const QString& path : settingsPaths)
        layers.push_back(QFile::encodeName(path).toStdString());
    const Settings settings = lexikorn::LoadSettings(layers);
    if (!settings.message.empty()) {
        // The message names the settings file by its path, as the file system spells it.
        prompts.ShowMessage(this, QString::fromLocal8Bit(settings.message.c_str()),
                            QStringLiteral("Oei"), Prompts::Icon::None);
    }
    sources = settings.sources;
    fontFace = FromCp1252(settings.fontFace);
    session->SetIjSquare(settings.ijSquare);
    session->SetBase(sources[0].path);
    SetSourcePressed(1);
    ranking.SetScoreGame(settings.scoreGame);
    for (std::size_t i = 0; i < std::size(kSourceButtons); ++i) {
        auto* button = Control<QPushButton>(kSourceButtons[i]);
        const QString caption = FromCp1252(sources[static_cast<std::size_t>(i)].caption);
        button->setText(caption);
        button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        // A source without a set cannot be chosen; the button says why.
        const bool set = !sources[static_cast<std::size_t>(i)].path.empty();
        button->setEnabled(set);
        const QString why = set ? QString()
                                : QStringLiteral(
                                      "Geen woordbestand: lexikorn.ini noemt in [bestand] geen set "
                                      "voor deze knop (de %1e sleutel)")
                                      .arg(i + 1);
        button->setToolTip(why);
        button->setAccessibleDescription(why);
    }
}

// ---------------------------------------------------------------------------
// Data exchange

bool CWordSearchDlg::DoDataExchange(bool save) {
    auto* withoutEdit = Control<QLineEdit>(kIdWithout);
    auto* withEdit = Control<QLineEdit>(kIdWith);
    auto* slashEdit = Control<QLineEdit>(kIdSlashSet);
    auto* backslashEdit = Control<QLineEdit>(kIdBackslashSet);
    if (save) {
        patternText = patternBox->currentText();
        if (patternText.toUcs4().size() > kMaxPatternLength) {
            prompts.ShowMessage(
                this, QStringLiteral("Typ niet meer dan %1 tekens.").arg(kMaxPatternLength),
                QStringLiteral("Lexikorn"), Prompts::Icon::Warning);
            OnFocusPattern();
            return false;
        }
        const auto checkedPosition = [this](std::span<const int> ids) {
            for (std::size_t i = 0; i < ids.size(); ++i) {
                if (Control<QAbstractButton>(ids[i])->isChecked())
                    return static_cast<int>(i);
            }
            return -1;
        };
        typeIndex = checkedPosition(kTypeIds);
        maxIndex = checkedPosition(kMaxButtons);
        withoutLetters = withoutEdit->text();
        withLetters = withEdit->text();
        slashSet = slashEdit->text();
        backslashSet = backslashEdit->text();
    } else {
        patternBox->setEditText(patternText);
        CheckOnly(kTypeIds, typeIndex);
        CheckOnly(kMaxButtons, maxIndex);
        withoutEdit->setText(withoutLetters);
        withEdit->setText(withLetters);
        slashEdit->setText(slashSet);
        backslashEdit->setText(backslashSet);
        // A box shows its text from the first letter, not scrolled to the caret.
        for (QLineEdit* edit : {withoutEdit, withEdit, slashEdit, backslashEdit})
            edit->setCursorPosition(0);
    }
    return true;
}

SearchSettings CWordSearchDlg::GatherOptions() const {
    // The switches and the set as the session keeps them, the boxes as they stand.
    SearchSettings options = session->Settings();
    options.patternText = ToCp1252(patternText);
    // The buttons themselves decide, as they stand now; none checked is Volgorde.
    options.type = SearchType::Sequence;
    for (const TypeButton& button : kTypeButtons) {
        if (Control<QAbstractButton>(button.id)->isChecked())
            options.type = button.type;
    }
    options.maxResults = 100;
    for (int i = 0; i < 4; ++i) {
        if (Control<QAbstractButton>(kMaxButtons[i])->isChecked())
            options.maxResults = kMaxValues[i];
    }
    options.withLetters = ToCp1252(withLetters);
    options.withoutLetters = ToCp1252(withoutLetters);
    options.slashSet = ToCp1252(slashSet);
    options.backslashSet = ToCp1252(backslashSet);
    options.rack =
        options.type == SearchType::Sequence ? ToCp1252(rackEdit->text()) : std::string();
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        options.lengthSelected[static_cast<std::size_t>(length)] =
            Control<QAbstractButton>(LengthButton(length))->isChecked();
    }
    return options;
}

// ---------------------------------------------------------------------------
// Searches

void CWordSearchDlg::OnSearch() {
    RunSearch(false);
}

void CWordSearchDlg::OnSearchWithin() {
    RunSearch(true);
}

void CWordSearchDlg::RunSearch(bool within) {
    if (session->IsSearching())
        return;
    if (!DoDataExchange(true))
        return;
    SearchSettings options = GatherOptions();
    if (within)
        options.rack.clear();  // the list has no board
    if (!RackAccepted(options))
        return;
    const QStringList historyBefore = HistoryEntries();
    services->BeginBatch();
    const bool walk = !within && options.type == SearchType::Anagram && anagramWords->value() > 1;
    if (within) {
        ranking.SearchWithin(*session, *services, options);
    } else if (walk) {
        ranking.SearchAnagramWords(*session, *services, options, anagramWords->value());
    } else {
        ranking.SetClue(ToCp1252(clueBox->text()));
        ranking.Search(*session, options);
    }
    services->EndBatch();
    if (!walk)
        ShowClueRelations();
    NoteRecentPattern(historyBefore);
    // Done, also when stopped at the maximum: only an interrupted search
    // shows how far it came.
    if (session->State().userInterrupted == 0)
        progressBar->setValue(progressBar->maximum());
    orderInForce = -1;
    // As the scan did: the set searched in the title, from the first search.
    if (!session->Settings().base.empty())
        ShowBaseInTitle();
    AnnounceOutcome();
    if (!within && options.type != SearchType::Anagram && anagramWords->value() > 1)
        Note(QStringLiteral("Anagram in woorden geldt alleen voor zoektype Anagram"));
    else if (!within && options.type != SearchType::Sequence && !rackEdit->text().isEmpty())
        Note(QStringLiteral("De letterbak geldt alleen voor zoektype Volgorde"));
    FinishPendingClose();
}

bool CWordSearchDlg::RackAccepted(const SearchSettings& options) {
    if (options.rack.empty())
        return true;
    QString why;
    if (!games::RackIsValid(options.rack))
        why = QStringLiteral(
            "De letterbak mag alleen de letters A tot Z en ? (een blanco) bevatten.");
    else if (!options.patternText.empty() && options.patternText.front() == '-')
        why = QStringLiteral(
            "Een letterbak gaat niet samen met een ontkend patroon (een - vooraan).");
    if (why.isEmpty())
        return true;
    prompts.ShowMessage(this, why, QStringLiteral("Letterbak"), Prompts::Icon::Warning);
    rackEdit->setFocus(Qt::OtherFocusReason);
    return false;
}

void CWordSearchDlg::OnScoreByPoints(bool on) {
    if (session->IsSearching()) {
        scoreAction->setChecked(ranking.ScoreOn());
        return;
    }
    services->BeginBatch();
    ranking.SwitchScore(on, *session, *services);
    services->EndBatch();
    // One order at a time: by score switched ranking by use off.
    scoreAction->setChecked(ranking.ScoreOn());
    rankAction->setChecked(ranking.On());
    SetChecked(kIdRankByUse, ranking.On());
    orderInForce = -1;
    AnnounceOutcome(on ? QStringLiteral("Op punten sorteren aan")
                       : QStringLiteral("Op punten sorteren uit"));
    FinishPendingClose();
}

void CWordSearchDlg::OnRankByUse(bool on) {
    if (session->IsSearching()) {
        rankAction->setChecked(ranking.On());
        SetChecked(kIdRankByUse, ranking.On());
        return;
    }
    rankAction->setChecked(on);
    SetChecked(kIdRankByUse, on);
    services->BeginBatch();
    ranking.Switch(on, *session, *services);
    services->EndBatch();
    scoreAction->setChecked(ranking.ScoreOn());
    orderInForce = -1;
    AnnounceOutcome(on ? QStringLiteral("Op gebruik sorteren aan")
                       : QStringLiteral("Op gebruik sorteren uit"));
    FinishPendingClose();
}

QString CWordSearchDlg::CurrentSetName() const {
    for (std::size_t i = 0; i < std::size(kSourceButtons); ++i) {
        if (Control<QAbstractButton>(kSourceButtons[i])->isChecked())
            return FromCp1252(sources[static_cast<std::size_t>(i)].caption)
                .remove(QLatin1Char('&'));
    }
    return BaseNameOf(session->Settings().base);
}

QString CWordSearchDlg::ListStatus() const {
    const int lines = services->LineCount();
    return lines > 0 ? FromCp1252(services->LineText(lines - 1)) : QString();
}

void CWordSearchDlg::ShowListState() {
    statusLine->SetStatus(ListStatus());
    static const char* const orders[] = {"Oplopend", "Aflopend", "Achterstevoren oplopend",
                                         "Achterstevoren aflopend"};
    QString order;
    if (orderInForce >= 0)
        order = QString::fromLatin1(orders[orderInForce]);
    else if (ranking.ScoreOn() && services->LineCount() > 0)
        order = QStringLiteral("Op punten");
    else if (!ranking.On() && services->LineCount() > 0)
        order = QStringLiteral("Ongesorteerd");
    statusLine->SetOrder(order);
    statusLine->SetRanked(ranking.On());
}

void CWordSearchDlg::AnnounceOutcome(const QString& said) {
    QAccessibleTableModelChangeEvent changed(resultList,
                                             QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&changed);
    ShowListState();
    const QString text = said.isNull() ? ListStatus() : said;
    if (!text.isEmpty())
        announcer->Announce(text);
}

void CWordSearchDlg::Note(const QString& note) {
    // Beside what the list holds, which stays in view.
    const QString status = ListStatus();
    statusLine->SetStatus(status.isEmpty() ? note : status + QStringLiteral(" \u2014 ") + note);
    announcer->Announce(note);
}

void CWordSearchDlg::FinishPendingClose() {
    const PendingClose pending = pendingClose;
    pendingClose = PendingClose::None;
    if (pending == PendingClose::Accept)
        accept();
    if (pending == PendingClose::Reject)
        reject();
}

void CWordSearchDlg::OnInterrupt() {
    session->OnInterrupt();
}

void CWordSearchDlg::OnToggleCase() {
    session->OnToggleCase();
    auto* button = Control<QPushButton>(kIdCase);
    // Alt+H and Alt+L: no letter of "Hoofd" is free in the window.
    button->setText(session->Settings().upperCaseOutput ? QStringLiteral("&Hoofd")
                                                        : QStringLiteral("K&lein"));
    button->setAccessibleName(QString(button->text()).remove(QLatin1Char('&')));
    announcer->Announce(button->accessibleName());
}

void CWordSearchDlg::OnToggleWithLength() {
    session->OnToggleWithLength();
    SetChecked(kIdWithLength, session->Settings().withLength);
}

void CWordSearchDlg::OnToggleIJ() {
    session->OnToggleIJ();
    SetChecked(kIdIjOneLetter, session->Settings().ijAsOneLetter);
}

void CWordSearchDlg::OnToggleIJSquare() {
    // A running scan has chosen its files and read its pattern already.
    if (session->IsSearching()) {
        SetChecked(kIdIjSquare, session->Settings().ijSquare);
        return;
    }
    session->SetIjSquare(!session->Settings().ijSquare);
    SetChecked(kIdIjSquare, session->Settings().ijSquare);
    ShowBaseInTitle();
}

void CWordSearchDlg::ShowBaseInTitle() {
    // The set by its name, never its path: a title is read out whole, and a
    // path tells the user nothing the buttons do not.
    QString title = QStringLiteral("Lexikorn - ") + CurrentSetName();
    if (session->Settings().ijSquare)
        title += QStringLiteral(" (IJ in één vakje)");
    setWindowTitle(title);
}

void CWordSearchDlg::OnAnagramMinus() {
    const int count = session->OnAnagramMinus();
    auto* button = Control<QPushButton>(kIdAnagramMinus);
    button->setText(QStringLiteral("Anagram-%1").arg(count));
    button->setAccessibleName(button->text());
}

// ---------------------------------------------------------------------------
// The result list

void CWordSearchDlg::OnSort() {
    if (session->IsSearching())
        return;
    if (services->LineCount() <= 2) {
        Note(QStringLiteral("Sorteer: er is niets te sorteren"));
        return;
    }
    const int applied = session->SortState();
    services->BeginBatch();
    int sortState = session->SortState();
    lexikorn::OnSort(*services, sortState);
    session->SetSortState(sortState);
    services->EndBatch();
    orderInForce = applied;
    ShowListState();
    announcer->Announce(statusLine->Order());
}

void CWordSearchDlg::OnRestore() {
    if (session->IsSearching())
        return;
    if (session->SavedResults().empty()) {
        Note(QStringLiteral("Vorige: er is geen zoekresultaat om terug te zetten"));
        return;
    }
    services->BeginBatch();
    lexikorn::OnRestore(*services, session->SavedResults());
    services->EndBatch();
    ranking.Restored(!session->SavedResults().empty());
    orderInForce = -1;
    // Its status line says what came back ("12 regels hersteld").
    AnnounceOutcome();
}

void CWordSearchDlg::OnCopy() {
    // Nothing here touches the other controls: what the user typed stays.
    if (services->SelectedIndices().empty()) {
        Note(services->LineCount() == 0 ? QStringLiteral("Kopieer: de lijst is leeg")
                                        : QStringLiteral("Kopieer: selecteer eerst regels"));
        return;
    }
    const QString text = FromCp1252(CopyText(*services));
    QGuiApplication::clipboard()->setText(text);
}

void CWordSearchDlg::OnWriteResult() {
    const std::optional<QString> chosen = prompts.GetSaveFileName(
        this, resultFileName,
        {QStringLiteral("tekstbestand (*.txt)"), QStringLiteral("Alle bestanden (*.*)")},
        QStringLiteral("txt"));
    if (!chosen) {
        resultFileName.clear();
        return;
    }
    resultFileName = *chosen;
    const WriteResult written =
        WriteResultFile(*services, QFile::encodeName(resultFileName).toStdString());
    if (!written.ok) {
        QString text =
            QStringLiteral("Het resultaat is niet geschreven naar %1.").arg(resultFileName);
        if (!written.error.empty()) {
            text += QLatin1Char('\n') + QString::fromLocal8Bit(written.error.c_str());
        }
        ShowError(text);
    }
}

void CWordSearchDlg::OnPrint() {
    if (services->LineCount() < 2) {
        Note(QStringLiteral("Print: de lijst is leeg"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Woordenzoekprogramma"));
    if (!prompts.ChoosePrinter(this, printer))
        return;
    PrinterSurface surface(printer);
    if (PrintResults(*services, session->Settings().base, surface) == PrintOutcome::JobFailed) {
        QString where = printer.outputFileName();
        if (where.isEmpty())
            where = printer.printerName();
        ShowError(QStringLiteral("Het afdrukken kon niet beginnen (%1).").arg(where));
    }
}

void CWordSearchDlg::ShowError(const QString& text) {
    prompts.ShowMessage(this, text, QStringLiteral("Fout"), Prompts::Icon::Warning);
}

// ---------------------------------------------------------------------------
// Word lengths, focus, font, help

void CWordSearchDlg::OnSelectAll() {
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
        SetChecked(LengthButton(length), true);
}

void CWordSearchDlg::OnSelectNone() {
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
        SetChecked(LengthButton(length), false);
}

void CWordSearchDlg::OnFocusPattern() {
    patternBox->setFocus(Qt::OtherFocusReason);
}

void CWordSearchDlg::OnChooseFont() {
    // Opened on the face the list really shows (the settings' face may have
    // a stand-in), so that a change of size alone keeps it.
    const QFont shown = FontAsShown(resultList->font());
    const std::optional<QFont> chosen = prompts.ChooseFont(this, shown);
    if (!chosen)
        return;
    // Confirmed unchanged: the list keeps its font to the pixel.
    if (*chosen == shown)
        return;
    listFont = *chosen;
    ApplyListFont();
}

void CWordSearchDlg::ShowHelp() {
    if (helpWindow == nullptr) {
        helpWindow = new QDialog(this);
        helpWindow->setObjectName(QStringLiteral("helpWindow"));
        helpWindow->setWindowTitle(QStringLiteral("Lexikorn - Hulp"));
        helpWindow->setAccessibleName(QStringLiteral("Hulp"));
        auto* layout = new QVBoxLayout(helpWindow);
        helpBrowser = new QTextBrowser(helpWindow);
        helpBrowser->setObjectName(QStringLiteral("helpBrowser"));
        helpBrowser->setAccessibleName(QStringLiteral("Hulptekst"));
        helpBrowser->setOpenExternalLinks(true);
        layout->addWidget(helpBrowser);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, helpWindow);
        buttons->setObjectName(QStringLiteral("helpButtons"));
        buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Sluiten"));
        // The tip of the day at any time, not only at the start.
        QPushButton* tip =
            buttons->addButton(QStringLiteral("&Tip van de dag..."), QDialogButtonBox::ActionRole);
        tip->setObjectName(QStringLiteral("helpTipButton"));
        tip->setAccessibleName(QStringLiteral("Tip van de dag"));
        connect(tip, &QPushButton::clicked, this, &CWordSearchDlg::ShowTipOfTheDay);
        connect(buttons, &QDialogButtonBox::rejected, helpWindow.data(), &QDialog::close);
        layout->addWidget(buttons);
        helpWindow->resize(720, 600);
    }
    const QFileInfo document(helpPath);
    if (document.isFile() && document.isReadable()) {
        helpBrowser->setSource(QUrl::fromLocalFile(document.absoluteFilePath()));
    } else {
        helpBrowser->setHtml(
            QStringLiteral("<h2>Hulp niet gevonden</h2><p>Het hulpdocument <b>%1</b> is niet "
                           "gevonden. Het hoort naast het programma te staan.</p>")
                .arg(helpPath.toHtmlEscaped()));
    }
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
}

void CWordSearchDlg::ShowTipOfTheDay() {
    // As at the start: the next tip, and the check box that decides the starts.
    CTipDlg tip(prompts, helpWindow != nullptr ? helpWindow.data() : static_cast<QWidget*>(this));
    tip.exec();
}

// ---------------------------------------------------------------------------
// Word-file sources

void CWordSearchDlg::SetSourcePressed(int source) {
    CheckOnly(kSourceButtons, source - 1);
}

void CWordSearchDlg::SelectSource(int source) {
    if (source < 1 || source > static_cast<int>(std::size(kSourceButtons)))
        return;
    // However it was pressed: a source without a set is not chosen.
    if (!Control<QAbstractButton>(kSourceButtons[source - 1])->isEnabled())
        return;
    // The scan builds its file names from the current base as it goes.
    if (session->IsSearching())
        return;
    session->SetBase(sources[static_cast<std::size_t>(source - 1)].path);
    SetSourcePressed(source);
    ShowBaseInTitle();
}

void CWordSearchDlg::OnChooseFile() {
    if (session->IsSearching())
        return;
    const std::optional<QString> chosen = prompts.GetOpenFileName(
        this, QFile::decodeName(QByteArray::fromStdString(session->Settings().base)),
        {QStringLiteral("woordbestand (*.doc)"), QStringLiteral("Alle bestanden (*.*)")},
        QStringLiteral("doc"));
    // Cancelled: the base stays as the title and the pressed button show it.
    if (!chosen)
        return;
    session->SetBase(BaseFromWordFile(QFile::encodeName(*chosen).toStdString()));
    SetSourcePressed(0);
    ShowBaseInTitle();
}

// ---------------------------------------------------------------------------
// Keys and the end

bool CWordSearchDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        // The focus goes to the pattern box; the key itself goes on to the
        // control it was meant for, and never closes the window.
        OnFocusPattern();
        return false;
    }
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
        OnFocusPattern();
        return false;
    }
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
        ShowHelp();
        return true;
    }
    if (watched == resultList && key->key() == Qt::Key_F10 &&
        key->modifiers() == Qt::ShiftModifier) {
        // The desktop's other key for the context menu, beside the Menu key.
        const QModelIndex current = resultList->currentIndex();
        const QPoint at = current.isValid() ? resultList->visualRect(current).center()
                                            : QPoint(resultList->viewport()->width() / 2, 0);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at,
                               resultList->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(resultList, &menu);
        return true;
    }
    if (watched == resultList && key->matches(QKeySequence::Copy)) {
        OnCopy();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CWordSearchDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CWordSearchDlg::accept() {
    if (session->IsSearching()) {
        session->OnInterrupt();
        pendingClose = PendingClose::Accept;
        return;
    }
    if (!DoDataExchange(true))
        return;
    QDialog::accept();
}

void CWordSearchDlg::reject() {
    if (session->IsSearching()) {
        session->OnInterrupt();
        pendingClose = PendingClose::Reject;
        return;
    }
    QDialog::reject();
}

// ---------------------------------------------------------------------------
// The state kept between starts

QStringList CWordSearchDlg::HistoryEntries() const {
    QStringList entries;
    for (int i = 0; i < patternBox->count(); ++i)
        entries << patternBox->itemText(i);
    return entries;
}

void CWordSearchDlg::NoteRecentPattern(const QStringList& before) {
    // A new entry is the pattern as the history keeps it (in capitals, an
    // enumeration written out); else the typed pattern was there already.
    QString used;
    for (int i = 0; i < patternBox->count() && used.isEmpty(); ++i) {
        if (!before.contains(patternBox->itemText(i)))
            used = patternBox->itemText(i);
    }
    if (used.isEmpty()) {
        const QString typed = patternText.toUpper();
        if (before.contains(typed))
            used = typed;
    }
    if (used.isEmpty())
        return;
    recentPatterns.removeAll(used);
    recentPatterns.prepend(used);
    while (recentPatterns.size() > WindowState::kMaxHistory)
        recentPatterns.removeLast();
}

WindowState CWordSearchDlg::CaptureState() const {
    WindowState state;
    state.maximized = isMaximized();
    state.geometry = state.maximized ? normalGeometry() : geometry();
    const auto checkedPosition = [this](std::span<const int> ids) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (Control<QAbstractButton>(ids[i])->isChecked())
                return static_cast<int>(i);
        }
        return -1;
    };
    state.typePosition = std::max(0, checkedPosition(kTypeIds));
    state.maxPosition = std::max(0, checkedPosition(kMaxButtons));
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        state.lengths[static_cast<std::size_t>(length)] =
            Control<QAbstractButton>(LengthButton(length))->isChecked();
    }
    state.source = checkedPosition(kSourceButtons) + 1;
    if (state.source == 0)
        state.chosenBase = QFile::decodeName(QByteArray::fromStdString(session->Settings().base));
    state.upperCase = session->Settings().upperCaseOutput;
    state.withLength = session->Settings().withLength;
    state.ijAsOneLetter = session->Settings().ijAsOneLetter;
    state.ijSquare = session->Settings().ijSquare;
    state.rankByUse = ranking.On();
    state.anagramWords = anagramWords->value();
    state.anagramMinus = std::max(1, session->Settings().anagramMinusCount);
    state.slashSet = Control<QLineEdit>(kIdSlashSet)->text();
    state.backslashSet = Control<QLineEdit>(kIdBackslashSet)->text();
    state.font = listFont.toString();
    // The history in the order of use; entries the window cannot tell the
    // age of (none, today) after them.
    state.history = recentPatterns;
    return state;
}

void CWordSearchDlg::ApplyState(const WindowState& state) {
    CheckOnly(kTypeIds, state.typePosition);
    CheckOnly(kMaxButtons, state.maxPosition);
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
        SetChecked(LengthButton(length), state.lengths[static_cast<std::size_t>(length)]);
    if (state.source >= 1) {
        SelectSource(state.source);
    } else if (!state.chosenBase.isEmpty()) {
        session->SetBase(QFile::encodeName(state.chosenBase).toStdString());
        SetSourcePressed(0);
        ShowBaseInTitle();
    }
    if (session->Settings().upperCaseOutput != state.upperCase)
        OnToggleCase();
    if (session->Settings().withLength != state.withLength)
        OnToggleWithLength();
    if (session->Settings().ijAsOneLetter != state.ijAsOneLetter)
        OnToggleIJ();
    session->SetIjSquare(state.ijSquare);
    SetChecked(kIdIjSquare, session->Settings().ijSquare);
    ShowBaseInTitle();
    ranking.SetOn(state.rankByUse);
    rankAction->setChecked(ranking.On());
    SetChecked(kIdRankByUse, ranking.On());
    anagramWords->setValue(state.anagramWords);
    // The count moves on at each press of "Anagram-1"; a first press gives 1.
    if (state.anagramMinus > 1) {
        while (session->Settings().anagramMinusCount != state.anagramMinus)
            session->OnAnagramMinus();
        auto* button = Control<QPushButton>(kIdAnagramMinus);
        button->setText(QStringLiteral("Anagram-%1").arg(state.anagramMinus));
        button->setAccessibleName(button->text());
    }
    slashSet = state.slashSet;
    backslashSet = state.backslashSet;
    for (const auto& [id, text] :
         {std::pair{kIdSlashSet, slashSet}, std::pair{kIdBackslashSet, backslashSet}}) {
        Control<QLineEdit>(id)->setText(text);
        Control<QLineEdit>(id)->setCursorPosition(0);
    }
    if (QFont font; !state.font.isEmpty() && font.fromString(state.font)) {
        listFont = font;
        ApplyListFont();
    }
    // The box's list stays sorted; the order of use is kept beside it.
    for (auto entry = state.history.crbegin(); entry != state.history.crend(); ++entry) {
        if (!HistoryEntries().contains(*entry))
            services->AddHistory(ToCp1252(*entry));
    }
    recentPatterns = state.history;
}

void CWordSearchDlg::ApplyGeometry(const WindowState& state) {
    if (state.geometry.isEmpty())
        return;
    // Kept on a screen of today: a screen gone since puts it on the nearest.
    const QScreen* target = QGuiApplication::screenAt(state.geometry.center());
    if (target == nullptr)
        target = screen();
    QRect rect = state.geometry;
    if (target != nullptr) {
        const QRect area = target->availableGeometry();
        rect.setSize(rect.size().boundedTo(area.size()).expandedTo(minimumSize()));
        rect.moveLeft(std::clamp(rect.left(), area.left(),
                                 std::max(area.left(), area.right() - rect.width())));
        rect.moveTop(std::clamp(rect.top(), area.top(),
                                std::max(area.top(), area.bottom() - rect.height())));
    }
    setGeometry(
        QRect(rect.topLeft(), rect.size().expandedTo(minimumSize()).boundedTo(maximumSize())));
    if (state.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CWordSearchDlg::done(int result) {
    if (!statePath.isEmpty() && initialised)
        SaveWindowState(statePath, CaptureState());
    QDialog::done(result);
}

}  // namespace lexikorn
