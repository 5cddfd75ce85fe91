// SPDX-License-Identifier: GPL-3.0-or-later
#include "tip_dlg.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>

#include "dialog_template.h"
#include "prompts.h"
#include "status_announcer.h"
#include "text/cp1252.h"
#include "word_search_app.h"

namespace lexikorn {

namespace {

// The dialog's resource texts.
const QString headingText = QStringLiteral("Wist u dat...");
constexpr const char* noTipsFileText =
    "Het tipsbestand tips.txt is niet gevonden: het hoort bij het programma te staan.";
const QString troubleText = QStringLiteral("Het tipsbestand tips.txt is niet goed te lezen.");

constexpr int tipLineLimit = 999;  // one read of a line buffer of 1000 characters

const QString startUpKey = QStringLiteral("Tip/StartUp");
const QString filePosKey = QStringLiteral("Tip/FilePos");
const QString timeStampKey = QStringLiteral("Tip/TimeStamp");
const QString textHashKey = QStringLiteral("Tip/TextHash");

QString FromCp1252(const std::string& text) {
    return QString::fromStdString(Cp1252ToUtf8(text));
}

// An integer profile value as the Windows profile reads one: optional blanks
// and sign, then the leading digits; no digits count as 0.
long long ProfileInt(const QSettings& profile, const QString& key, long long fallback) {
    if (!profile.contains(key))
        return fallback;
    const std::string text = profile.value(key).toString().toStdString();
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE)
        return 0;
    return value;
}

}  // namespace

std::string CtimeText(std::time_t when) {
    static constexpr std::array<const char*, 7> days = {"Sun", "Mon", "Tue", "Wed",
                                                        "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr)
        return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %s %2d %02d:%02d:%02d %d", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, local.tm_year + 1900);
    return buffer;
}

QString TextHash(std::FILE* file) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        hash.addData(QByteArrayView(buffer, static_cast<qsizetype>(got)));
    const bool whole = std::feof(file) != 0 && std::ferror(file) == 0;
    std::clearerr(file);
    const bool rewound = std::fseek(file, 0, SEEK_SET) == 0;
    return whole && rewound ? QString::fromLatin1(hash.result().toHex()) : QString();
}

std::string FileTimeStamp(std::FILE* file) {
    const int fd = fileno(file);
    if (fd < 0)
        return {};
#ifdef STATX_BTIME
    struct statx info {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &info) == 0) {
        if ((info.stx_mask & STATX_BTIME) != 0) {
            return CtimeText(static_cast<std::time_t>(info.stx_btime.tv_sec));
        }
        if ((info.stx_mask & STATX_MTIME) != 0) {
            return CtimeText(static_cast<std::time_t>(info.stx_mtime.tv_sec));
        }
    }
#endif
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return {};
    return CtimeText(status.st_mtime);
}

CTipDlg::CTipDlg(Prompts& prompts, QWidget* parent) : QDialog(parent), prompts(prompts) {
    CreateControls();

    QSettings profile(ApplicationProfilePath(), QSettings::IniFormat);
    showAtStartup = ProfileInt(profile, startUpKey, 0) == 0;
    long long position = ProfileInt(profile, filePosKey, 0);

    tipsFile = std::fopen(QFile::encodeName(TipsFilePath()).constData(), "rb");
    if (tipsFile == nullptr) {
        tipText = noTipsFileText;
    } else {
        const std::string stamp = FileTimeStamp(tipsFile);
        // The time stamp alone changes with every reinstall of the same text;
        // a position into the same text stays good, so only a new text, or one
        // of which no hash was kept, starts again at the first tip.
        const QString hash = TextHash(tipsFile);
        const QString storedHash = profile.value(textHashKey, QString()).toString();
        if (profile.value(timeStampKey, QString()).toString().toStdString() != stamp) {
            if (hash.isEmpty() || hash != storedHash)
                position = 0;
            profile.setValue(timeStampKey, QString::fromStdString(stamp));
        }
        if (!hash.isEmpty() && hash != storedHash)
            profile.setValue(textHashKey, hash);
        // A position beyond what fseek takes fails as a negative one does.
        if (position < 0 || position > LONG_MAX ||
            std::fseek(tipsFile, static_cast<long>(position), SEEK_SET) != 0) {
            ShowTrouble();
        } else {
            ReadNextTip(tipText);
        }
    }

    OnInitDialog();
}

CTipDlg::~CTipDlg() {
    if (tipsFile == nullptr)
        return;
    const long position = std::ftell(tipsFile);
    if (position >= 0) {
        QSettings profile(ApplicationProfilePath(), QSettings::IniFormat);
        profile.setValue(filePosKey, static_cast<qlonglong>(position));
    }
    std::fclose(tipsFile);
}

void CTipDlg::CreateControls() {
    setObjectName(QStringLiteral("105"));
    setWindowTitle(QStringLiteral("Tip van de dag"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const QFont font = DialogFont();
    setFont(font);
    setFixedSize(DialogUnitRect(font, 0, 0, 231, 164).size());
    EnsureResources();
    bulb = QPixmap(QStringLiteral(":/lexikorn/bulb.png"));

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("tipFrame"));
    frame->setAccessibleName(QStringLiteral("Tipkader"));
    // A plain box is drawn in the palette's text colour: it stands out from
    // the window's background in light and dark palettes alike.
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setGeometry(DialogUnitRect(font, 12, 11, 207, 123));

    tipLabel = new QLabel(QStringLiteral("Some String"), this);
    tipLabel->setObjectName(QStringLiteral("1004"));
    // Named by the tip it shows (ShowTip).
    tipLabel->setAccessibleDescription(QStringLiteral("Tip"));
    tipLabel->setTextFormat(Qt::PlainText);
    tipLabel->setWordWrap(true);
    tipLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tipLabel->setAutoFillBackground(true);
    QPalette tipPalette = tipLabel->palette();
    tipPalette.setColor(QPalette::Window, Qt::white);
    tipPalette.setColor(QPalette::WindowText, Qt::black);
    tipLabel->setPalette(tipPalette);
    tipLabel->setGeometry(DialogUnitRect(font, 28, 63, 177, 60));

    startUpBox = new QCheckBox(QStringLiteral("&Toon tips bij start"), this);
    startUpBox->setObjectName(QStringLiteral("1001"));
    startUpBox->setAccessibleName(QStringLiteral("Toon tips bij start"));
    startUpBox->setGeometry(DialogUnitRect(font, 13, 146, 69, 10));

    nextButton = new QPushButton(QStringLiteral("&Volgende tip"), this);
    nextButton->setObjectName(QStringLiteral("1002"));
    nextButton->setAccessibleName(QStringLiteral("Volgende tip"));
    nextButton->setGeometry(DialogUnitRect(font, 109, 143, 50, 14));

    closeButton = new QPushButton(QStringLiteral("&Sluiten"), this);
    closeButton->setObjectName(QStringLiteral("1"));
    closeButton->setAccessibleName(QStringLiteral("Sluiten"));
    closeButton->setDefault(true);
    closeButton->setGeometry(DialogUnitRect(font, 168, 143, 50, 14));

    // Painted by the dialog itself; the frame only adds its sunken edge, and
    // clicks pass through to what lies beneath.
    auto* picture = new QFrame(this);
    picture->setObjectName(QStringLiteral("1000"));
    picture->setAccessibleName(QStringLiteral("Gloeilamp"));
    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setGeometry(DialogUnitRect(font, 20, 17, 190, 111));
    picture->lower();
    pictureArea = picture;

    // The heading beside the bulb, on the white of the picture area: a label,
    // so that screen readers find it as the text it is.
    auto* heading = new QLabel(headingText, this);
    heading->setObjectName(QStringLiteral("tipHeading"));
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont headingFont = font;
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    heading->setFont(headingFont);
    QPalette headingPalette = heading->palette();
    headingPalette.setColor(QPalette::WindowText, Qt::black);
    heading->setPalette(headingPalette);
    const QRect area = picture->geometry();
    heading->setGeometry(area.left() + bulb.width(), area.top(), area.width() - bulb.width(),
                         bulb.height());

    announcer = new StatusAnnouncer(this);
    connect(nextButton, &QPushButton::clicked, this, &CTipDlg::OnNextTip);
    connect(closeButton, &QPushButton::clicked, this, &CTipDlg::accept);
}

void CTipDlg::OnInitDialog() {
    DoDataExchange(false);
    if (tipsFile == nullptr)
        nextButton->setEnabled(false);
}

void CTipDlg::DoDataExchange(bool save) {
    if (save) {
        // The tip text is the program's, never the user's: only the check box
        // has something to bring back.
        showAtStartup = startUpBox->isChecked();
        return;
    }
    startUpBox->setChecked(showAtStartup);
    ShowTip();
}

void CTipDlg::ShowTip() {
    const QString text = FromCp1252(tipText);
    tipLabel->setText(text);
    // Named by the tip itself, so that a screen reader hears of every new
    // one; without the line break that ends its line in the file.
    QString name = text;
    while (name.endsWith(QLatin1Char('\n')) || name.endsWith(QLatin1Char('\r')))
        name.chop(1);
    tipLabel->setAccessibleName(name);
}

void CTipDlg::OnNextTip() {
    if (tipsFile == nullptr)
        return;
    ReadNextTip(tipText);
    // Only the tip is put back: the check box keeps what the user made of it.
    ShowTip();
    // Read out, the focus staying on the button for the tip after it.
    announcer->Announce(tipLabel->accessibleName());
}

void CTipDlg::accept() {
    DoDataExchange(true);
    QDialog::accept();
    StoreStartUp();
}

void CTipDlg::reject() {
    // Escape and the close box cancel: the check box's change is not kept.
    QDialog::reject();
}

void CTipDlg::StoreStartUp() {
    QSettings profile(ApplicationProfilePath(), QSettings::IniFormat);
    profile.setValue(startUpKey, showAtStartup ? 0 : 1);
}

bool CTipDlg::ReadLine(std::string& line) {
    line.clear();
    while (line.size() < tipLineLimit) {
        int c = std::getc(tipsFile);
        if (c == EOF)
            break;
        if (c == '\r') {
            const int next = std::getc(tipsFile);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, tipsFile);
            }
        }
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    return !line.empty();
}

bool CTipDlg::ReadNextTip(std::string& text) {
    bool rewound = false;
    std::string line;
    for (;;) {
        if (!ReadLine(line)) {
            // A whole pass without a tip line: there is none to find.
            if (rewound)
                break;
            if (std::fseek(tipsFile, 0, SEEK_SET) != 0) {
                ShowTrouble();
                break;
            }
            rewound = true;
            continue;
        }
        const char first = line.front();
        if (first == ' ' || first == '\t' || first == '\n' || first == ';')
            continue;
        text = line;
        return true;
    }
    text.clear();
    return false;
}

void CTipDlg::ShowTrouble() {
    prompts.ShowMessage(nullptr, troubleText, QCoreApplication::applicationName(),
                        Prompts::Icon::Warning);
}

void CTipDlg::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect area = pictureArea->geometry();
    painter.fillRect(area, Qt::white);
    painter.drawPixmap(area.topLeft(), bulb);
}

}  // namespace lexikorn
