// SPDX-License-Identifier: GPL-3.0-or-later
#include "word_search_dlg_controls.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "button_groups.h"
#include "dialog_template.h"
#include "text/cp1252.h"

#ifndef LEXIKORN_VERSION
#define LEXIKORN_VERSION "0"
#endif

namespace lexikorn::search_dlg {

namespace {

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

}  // namespace

std::span<const ControlSpec> TemplateControls() {
    return kTemplate;
}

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

int LengthButton(int length) {
    return length <= 5 ? kIdLength2 + (length - 2) : kIdLength6 + (length - 6);
}

QString BaseNameOf(const std::string& base) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(base))).fileName();
}

QString FromCp1252(std::string_view bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

std::string ToCp1252(const QString& text) {
    return Utf8ToCp1252Lossy(text.toStdString());
}

int PositionOf(std::span<const int> ids, int id) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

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

bool DrawnWithTemplateStyle(Kind kind) {
    return kind == Kind::GroupBox || kind == Kind::SourcePush || kind == Kind::RadioPush ||
           kind == Kind::LengthPush || kind == Kind::CheckBox;
}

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

}  // namespace lexikorn::search_dlg
