// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_context.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include "file_locations.h"
#include "import.h"
#include "scan/search_session.h"
#include "scan/word_file.h"
#include "settings_file.h"
#include "text/cp1252.h"
#include "text/system_error_text.h"

namespace lexikorn {

namespace {

void StopOnLostCountFile(int) {
    static constexpr char kMessage[] =
        "lexikorn-cli: het tellingenbestand werd tijdens het zoeken ingekort of overschreven; "
        "de uitvoer is onvolledig\n";
    (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    ::_exit(kExitUsage);
}

std::string WordFileErrorText(int error) {
    return error == kNotRegularFile ? "geen gewoon bestand" : SystemErrorText(error);
}

}  // namespace

CountFileWatch::CountFileWatch() {
    struct sigaction action {};
    action.sa_handler = StopOnLostCountFile;
    sigemptyset(&action.sa_mask);
    watching = ::sigaction(SIGBUS, &action, &previous) == 0;
}

CountFileWatch::~CountFileWatch() {
    if (watching)
        ::sigaction(SIGBUS, &previous, nullptr);
}

int CommandContext::Usage(const std::string& message) const {
    std::fprintf(streams.err, "lexikorn-cli: %s\nZie 'lexikorn-cli --help'.\n", message.c_str());
    return kExitUsage;
}

int CommandContext::Failure(const std::string& message) const {
    std::fprintf(streams.err, "lexikorn-cli: %s\n", message.c_str());
    return kExitUsage;
}

int CommandContext::Refused(const std::string& message) const {
    std::fprintf(streams.err, "%s\n", message.c_str());
    return kExitRefused;
}

int CommandContext::WriteFailed(int error) const {
    return Failure("schrijven naar stdout mislukt: " + SystemErrorText(error != 0 ? error : EIO) +
                   "; de uitvoer is onvolledig");
}

int CommandContext::WriteText(const std::string& text) const {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), streams.out) == text.size() &&
                         std::fflush(streams.out) == 0 && std::ferror(streams.out) == 0;
    return written ? kExitOk : WriteFailed(errno);
}

int CommandContext::SpoolFailed(const std::string& folder, int error) const {
    return Failure("kan de resultaten niet tijdelijk bewaren in " + folder + ": " +
                   SystemErrorText(error != 0 ? error : EIO) +
                   " (TMPDIR kiest een andere map); er is niets geschreven");
}

std::optional<Fault> CommandContext::ChooseBase(const CommandLine& line, std::string& base) const {
    int source = 1;
    if (const std::string* text = line.Get("source")) {
        const auto value = ParseWholeNumber(*text);
        if (!value || *value < 1 || *value > 5) {
            return Fault{"--source verwacht 1, 2, 3, 4 of 5, niet: " + *text};
        }
        source = static_cast<int>(*value);
    }
    if (const std::string* given = line.Get("base")) {
        // A path is a file name of this system: its bytes go to the engine as given.
        if (given->size() > static_cast<std::size_t>(kMaxBasePathChars)) {
            return Fault{"--base is langer dan 259 tekens"};
        }
        base = *given;
    } else {
        const Settings settings =
            LoadSettings(SettingsFileCandidates(programDir, SearchFolders::FromEnvironment()));
        // The window shows this in a message box and goes on; so does this program.
        if (!settings.message.empty())
            std::fprintf(streams.err, "%s\n", settings.message.c_str());
        base = settings.sources[source - 1].path;
    }
    return std::nullopt;
}

const CountTable* CommandContext::LoadCounts(const CommandLine& line, const std::string& base) {
    if (!line.Has("rank") && !line.Has("show-counts") && !line.Has("clue"))
        return nullptr;
    // Without a set the command is refused later as "Specificeer woordbestand".
    ranking.emplace(
        [this, &line](const std::string& message) {
            // A clue orders by use only what it leaves level: without counts
            // it says nothing of them.
            if (!line.Has("rank") && !line.Has("show-counts"))
                return;
            std::fprintf(
                streams.err, "lexikorn-cli: %s; %s\n", message.c_str(),
                line.Has("rank") ? "de lijst is niet op gebruik gesorteerd" : "elke telling is 0");
        },
        CountFileMemory::Mapped);
    const CountTable* counts = ranking->Counts(base);
    if (counts != nullptr && !countFileWatch)
        countFileWatch.emplace();
    return counts;
}

std::optional<ClueOrder> CommandContext::LoadClue(const CommandLine& line,
                                                  const std::string& base) const {
    const std::string* given = line.Get("clue");
    if (given == nullptr || base.empty())
        return std::nullopt;
    ClueLoad load = LoadClueTable(base);
    if (load.state != ClueLoadState::Loaded) {
        std::fprintf(streams.err, "lexikorn-cli: %s; de lijst is zonder omschrijving\n",
                     load.message.c_str());
        return std::nullopt;
    }
    // A clue is a text to look words up in, never a pattern: what
    // Windows-1252 lacks separates words as punctuation does.
    const std::string clue = line.Has("raw") ? *given : Utf8ToCp1252Lossy(*given);
    return ClueOrder(*load.table, clue);
}

void CommandContext::WarnUnopenedWordFiles(const SearchSession& session) const {
    for (const UnopenedWordFile& file : session.UnopenedWordFiles()) {
        if (file.error != ENOENT && file.error != ENOTDIR) {
            std::fprintf(streams.err, "lexikorn-cli: woordbestand %s kan niet gelezen worden: %s\n",
                         file.fileName.c_str(), WordFileErrorText(file.error).c_str());
        }
    }
    if (session.OpenedWordFiles() == 0 && !session.UnopenedWordFiles().empty()) {
        const UnopenedWordFile& first = session.UnopenedWordFiles().front();
        std::fprintf(
            streams.err,
            "lexikorn-cli: geen enkel woordbestand kon worden geopend; het eerste geprobeerde, %s: "
            "%s\n",
            first.fileName.c_str(), WordFileErrorText(first.error).c_str());
    }
}

void CommandContext::WarnUnreadableWordFiles(const std::string& base,
                                             const std::array<bool, 20>& lengthSelected) const {
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        if (!lengthSelected[static_cast<std::size_t>(length)])
            continue;
        const std::string name = WordFileName(base, length);
        int error = 0;
        if (WordFileSize(name, error) < 0 && error != ENOENT && error != ENOTDIR) {
            std::fprintf(streams.err, "lexikorn-cli: woordbestand %s kan niet gelezen worden: %s\n",
                         name.c_str(), WordFileErrorText(error).c_str());
        }
    }
}

void CommandContext::ShowOtherMessages(const std::vector<std::string>& messages) const {
    for (const auto& message : messages) {
        std::fprintf(streams.err, "%s\n", Cp1252ToUtf8(message).c_str());
    }
}

std::string RefusalText(const std::string& pattern, const std::string& reason) {
    return "Patroon fout: " + pattern + (reason.empty() ? "" : "\n" + Cp1252ToUtf8(reason));
}

int ScanThreads(std::FILE* err) {
    const unsigned processors = std::thread::hardware_concurrency();
    const int usual = static_cast<int>(std::clamp(processors, 1u, 8u));
    const char* value = std::getenv("LEXIKORN_THREADS");
    if (value == nullptr || *value == '\0')
        return usual;
    char* end = nullptr;
    errno = 0;
    const long wanted = std::strtol(value, &end, 10);
    if (errno == 0 && end != value && *end == '\0' && wanted >= 1)
        return static_cast<int>(std::min(wanted, 64L));
    std::fprintf(err,
                 "lexikorn-cli: LEXIKORN_THREADS=%s is geen aantal van 1 of meer; er wordt met %d "
                 "gezocht\n",
                 value, usual);
    return usual;
}

std::optional<Fault> CountsOnlyOptions(const CommandLine& line, std::string_view command) {
    if (line.Has("rank") || line.Has("show-counts") || line.Has("clue"))
        return std::nullopt;
    for (const std::string_view name : {"base", "source"}) {
        if (line.Has(name)) {
            return Fault{"optie --" + std::string(name) + " hoort bij " + std::string(command) +
                         " alleen met --rank of --show-counts"};
        }
    }
    return std::nullopt;
}

std::optional<Fault> ReadScoreGame(const CommandLine& line, std::optional<games::Game>& game) {
    game.reset();
    const std::string* name = line.Get("score");
    if (name == nullptr)
        return std::nullopt;
    game = games::GameNamed(*name);
    if (!game)
        return Fault{"onbekend spel voor --score: " + *name + " (scrabble of wordfeud)"};
    if (line.Has("rank") || line.Has("show-counts")) {
        return Fault{
            "--score gaat niet samen met --rank of --show-counts: de score is zelf de volgorde en "
            "staat achter elke regel"};
    }
    return std::nullopt;
}

std::optional<std::string> Letters(const std::string& text, bool raw, bool upper) {
    std::optional<std::string> converted =
        raw ? std::optional<std::string>(text) : Utf8ToCp1252(text);
    if (converted && upper)
        UpperCaseCp1252(*converted);
    return converted;
}

}  // namespace lexikorn
