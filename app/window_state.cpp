// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QSaveFile>

#include "settings_file.h"
#include "word_search_app.h"

namespace lexikorn {

namespace {

constexpr const char* kFormat = "1";

// The type buttons' captions in their order: what the file names a type by.
const char* const kTypeNames[] = {"Volgorde", "Frequentie", "Anagram", "Anagram-1", "Stapel",
                                  "Set",      "Product",    "Subset",  "Som",       "Telefoon"};
const int kMaxValues[] = {100, 500, 1000, 15000};

// Texts that may hold blanks at their ends, "=", ";" or any letter: the INI
// reader trims and splits, so they are stored percent-encoded (UTF-8).
QString Encode(const QString& text) {
    static const QByteArray kept = QByteArrayLiteral("!\"#$&'()*+,-./:<>?@[\\]^_`{|}~");
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(kept));
}

QString Decode(const std::string& text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)));
}

// Why a file is left out; empty while all is well.
struct Reader {
    const IniFile& ini;
    std::string fault;

    std::optional<std::string> Get(const char* section, const char* key) {
        return ini.Value(section, key);
    }
    // A whole number in [low, high]; `value` kept when the key is absent.
    void Number(const char* section, const char* key, int low, int high, int& value) {
        const std::optional<std::string> text = Get(section, key);
        if (!text || !fault.empty())
            return;
        bool ok = false;
        const int number = QString::fromStdString(*text).toInt(&ok);
        if (!ok || number < low || number > high)
            fault = std::string(key) + "=" + *text;
        else
            value = number;
    }
    void Switch(const char* section, const char* key, bool& value) {
        int number = value ? 1 : 0;
        Number(section, key, 0, 1, number);
        value = number == 1;
    }
    // One of `names`: its position into `value`.
    template <std::size_t N>
    void Choice(const char* key, const char* const (&names)[N], int& value) {
        const std::optional<std::string> text = Get("Controls", key);
        if (!text || !fault.empty())
            return;
        for (std::size_t i = 0; i < N; ++i) {
            if (*text == names[i]) {
                value = static_cast<int>(i);
                return;
            }
        }
        fault = std::string(key) + "=" + *text;
    }
    void Text(const char* section, const char* key, QString& value) {
        if (const std::optional<std::string> text = Get(section, key))
            value = Decode(*text);
    }
};

void ReadGeometry(Reader& reader, WindowState& state) {
    const std::optional<std::string> text = reader.Get("Window", "Geometry");
    if (text) {
        const QStringList parts = QString::fromStdString(*text).split(QLatin1Char(','));
        bool ok = parts.size() == 4;
        int numbers[4] = {};
        for (int i = 0; ok && i < 4; ++i)
            numbers[i] = parts[i].trimmed().toInt(&ok);
        constexpr int kFar = 100000;  // beyond any screen: no window of ours
        if (!ok || numbers[2] <= 0 || numbers[3] <= 0 || numbers[2] > kFar || numbers[3] > kFar ||
            std::abs(numbers[0]) > kFar || std::abs(numbers[1]) > kFar) {
            reader.fault = "Geometry=" + *text;
            return;
        }
        state.geometry = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    }
    reader.Switch("Window", "Maximized", state.maximized);
}

void ReadLengths(Reader& reader, WindowState& state) {
    const std::optional<std::string> text = reader.Get("Controls", "Lengths");
    if (!text || !reader.fault.empty())
        return;
    state.lengths.fill(false);
    for (const QString& part :
         QString::fromStdString(*text).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int length = part.trimmed().toInt(&ok);
        if (!ok || length < 2 || length > 19) {
            reader.fault = "Lengths=" + *text;
            return;
        }
        state.lengths[static_cast<std::size_t>(length)] = true;
    }
}

void ReadControls(Reader& reader, WindowState& state) {
    reader.Choice("Type", kTypeNames, state.typePosition);
    if (const auto text = reader.Get("Controls", "Maximum"); text && reader.fault.empty()) {
        const int value = QString::fromStdString(*text).toInt();
        const auto* found = std::find(std::begin(kMaxValues), std::end(kMaxValues), value);
        if (found == std::end(kMaxValues))
            reader.fault = "Maximum=" + *text;
        else
            state.maxPosition = static_cast<int>(found - std::begin(kMaxValues));
    }
    ReadLengths(reader, state);
    reader.Number("Controls", "Source", 0, 5, state.source);
    reader.Text("Controls", "ChosenBase", state.chosenBase);
    const char* const cases[] = {"Klein", "Hoofd"};
    int upper = state.upperCase ? 1 : 0;
    reader.Choice("Case", cases, upper);
    state.upperCase = upper == 1;
    reader.Switch("Controls", "WithLength", state.withLength);
    reader.Switch("Controls", "IJOneLetter", state.ijAsOneLetter);
    reader.Switch("Controls", "IJSquare", state.ijSquare);
    reader.Switch("Controls", "RankByUse", state.rankByUse);
    reader.Number("Controls", "AnagramWords", 1, 6, state.anagramWords);
    reader.Number("Controls", "AnagramMinus", 1, 3, state.anagramMinus);
    reader.Text("Controls", "SlashSet", state.slashSet);
    reader.Text("Controls", "BackslashSet", state.backslashSet);
    reader.Text("Controls", "Font", state.font);
    if (QFont font; reader.fault.empty() && !state.font.isEmpty() && !font.fromString(state.font))
        reader.fault = "Font=" + state.font.toStdString();
}

void ReadHistory(Reader& reader, WindowState& state) {
    for (int i = 1; i <= WindowState::kMaxHistory; ++i) {
        const std::optional<std::string> entry = reader.Get("History", std::to_string(i).c_str());
        if (!entry)
            break;
        const QString pattern = Decode(*entry);
        if (pattern.isEmpty() || pattern.size() > 299) {
            reader.fault = std::to_string(i) + "=" + *entry;
            return;
        }
        state.history.append(pattern);
    }
}

void Note(const QString& path, const QString& why) {
    std::fprintf(stderr, "lexikorn: %s %s; het venster begint zoals bij de eerste start.\n",
                 QFile::encodeName(QDir::toNativeSeparators(path)).constData(),
                 why.toLocal8Bit().constData());
}

}  // namespace

QString WindowStatePath() {
    return QFileInfo(ApplicationProfilePath()).dir().filePath(QStringLiteral("window.ini"));
}

std::optional<WindowState> LoadWindowState(const QString& path) {
    IniFile::LoadFault loadFault;
    const std::optional<IniFile> ini =
        IniFile::Load(QFile::encodeName(path).toStdString(), &loadFault);
    if (!ini) {
        if (loadFault.kind == IniFile::LoadFault::tooLarge)
            Note(path, QStringLiteral("is te groot voor een vensterstand en wordt overgeslagen"));
        else if (loadFault.kind == IniFile::LoadFault::unreadable)
            Note(path, QStringLiteral("is niet te lezen (%1)")
                           .arg(QString::fromLocal8Bit(loadFault.reason.c_str())));
        return std::nullopt;
    }
    if (ini->Value("Lexikorn", "Format") != std::optional<std::string>(kFormat)) {
        Note(path, QStringLiteral("is geen vensterstand van Lexikorn en wordt overgeslagen"));
        return std::nullopt;
    }
    WindowState state;
    Reader reader{*ini, {}};
    ReadGeometry(reader, state);
    if (reader.fault.empty())
        ReadControls(reader, state);
    if (reader.fault.empty())
        ReadHistory(reader, state);
    if (!reader.fault.empty()) {
        Note(path, QStringLiteral("is beschadigd (%1) en wordt overgeslagen")
                       .arg(QString::fromStdString(reader.fault)));
        return std::nullopt;
    }
    return state;
}

bool SaveWindowState(const QString& path, const WindowState& state) {
    QString text = QStringLiteral(
                       "; De stand van het Lexikorn-venster, geschreven bij het afsluiten.\n"
                       "[Lexikorn]\nFormat=%1\n\n[Window]\n")
                       .arg(QLatin1String(kFormat));
    if (!state.geometry.isEmpty()) {
        const QRect& g = state.geometry;
        text += QStringLiteral("Geometry=%1,%2,%3,%4\n")
                    .arg(g.x())
                    .arg(g.y())
                    .arg(g.width())
                    .arg(g.height());
    }
    text += QStringLiteral("Maximized=%1\n\n[Controls]\n").arg(state.maximized ? 1 : 0);
    text += QStringLiteral("Type=%1\n").arg(QLatin1String(kTypeNames[state.typePosition]));
    text += QStringLiteral("Maximum=%1\n").arg(kMaxValues[state.maxPosition]);
    QStringList lengths;
    for (int length = 2; length <= 19; ++length) {
        if (state.lengths[static_cast<std::size_t>(length)])
            lengths << QString::number(length);
    }
    text += QStringLiteral("Lengths=%1\n").arg(lengths.join(QLatin1Char(',')));
    text += QStringLiteral("Source=%1\n").arg(state.source);
    if (state.source == 0)
        text += QStringLiteral("ChosenBase=%1\n").arg(Encode(state.chosenBase));
    text += QStringLiteral("Case=%1\n")
                .arg(state.upperCase ? QStringLiteral("Hoofd") : QStringLiteral("Klein"));
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    text += QStringLiteral("WithLength=%1\nIJOneLetter=%2\nIJSquare=%3\nRankByUse=%4\n")
                .arg(flag(state.withLength), flag(state.ijAsOneLetter), flag(state.ijSquare),
                     flag(state.rankByUse));
    text += QStringLiteral("AnagramWords=%1\nAnagramMinus=%2\n")
                .arg(state.anagramWords)
                .arg(state.anagramMinus);
    text += QStringLiteral("SlashSet=%1\nBackslashSet=%2\n")
                .arg(Encode(state.slashSet), Encode(state.backslashSet));
    if (!state.font.isEmpty())
        text += QStringLiteral("Font=%1\n").arg(Encode(state.font));
    text += QStringLiteral("\n[History]\n");
    for (int i = 0; i < state.history.size() && i < WindowState::kMaxHistory; ++i)
        text += QStringLiteral("%1=%2\n").arg(i + 1).arg(Encode(state.history[i]));

    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text.toUtf8()) < 0 ||
        !file.commit()) {
        std::fprintf(stderr, "lexikorn: de vensterstand is niet bewaard in %s: %s\n",
                     QFile::encodeName(path).constData(),
                     file.errorString().toLocal8Bit().constData());
        return false;
    }
    return true;
}

}  // namespace lexikorn
