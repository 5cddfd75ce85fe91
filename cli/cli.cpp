#include "cli.h"

#include <charconv>
#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "cp1252.h"
#include "file_locations.h"
#include "import.h"
#include "memory_window_services.h"
#include "result_commands.h"
#include "search_request.h"
#include "search_session.h"
#include "settings_file.h"
#include "word_file.h"

#ifndef LEXIKORN_VERSION
#define LEXIKORN_VERSION "0"
#endif

namespace lexikorn {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "Gebruik:\n"
    "  lexikorn-cli search [opties] PATROON      zoeken in een woordbestandenset (\"&Ga zoeken\")\n"
    "  lexikorn-cli within [opties] PATROON      zoeken in een resultatenlijst van stdin "
    "(\"&Doorzoeken\")\n"
    "  lexikorn-cli sort [--order N]             een resultatenlijst van stdin sorteren "
    "(\"Sorteer\")\n"
    "  lexikorn-cli import [--force] BRON BASIS  een woordbestandenset maken uit een woordenlijst\n"
    "  lexikorn-cli --help | --version\n"
    "\n"
    "Opties van search en within:\n"
    "  --type T                 zoektype: volgorde (standaard), frequentie, anagram, anagram-1,\n"
    "                           anagram-2, anagram-3, stapel, set, product, subset, som, "
    "telefoon\n"
    "  --max N                  maximum aantal resultaten, 1 of meer (standaard 100)\n"
    "  --with LETTERS           \"Met:\": alleen woorden met deze letters\n"
    "  --without LETTERS        \"Zonder:\": alleen woorden zonder deze letters\n"
    "  --slash-set LETTERS      de letters van / (standaard AEIOU)\n"
    "  --backslash-set LETTERS  de letters van \\ (standaard BCDFGHJKLMNPQRSTVWXZ)\n"
    "  --lower                  uitvoer in kleine letters (\"Klein\")\n"
    "  --with-length            elke regel met de woordlengte ervoor (\"Met lengte\")\n"
    "  --keep-ij                regels met IJ of ij niet weglaten (\"IJ één letter\" uit)\n"
    "  --raw                    patroon, letters, stdin en uitvoer als Windows-1252-bytes\n"
    "                           in plaats van UTF-8 (ook voor sort)\n"
    "Alleen voor search:\n"
    "  --lengths LIJST          woordlengtes, zoals 5,7 of 2-19 of 4,10-12; 19 staat voor 19+\n"
    "                           (standaard 2-19)\n"
    "  --base PAD               de woordbestanden PAD02.DOC tot PAD19.DOC\n"
    "  --source N               bron N (1 tot 4) uit lexikorn.ini (standaard 1): naast het\n"
    "                           programma, anders in ~/.config/lexikorn/ of /etc/xdg/lexikorn/\n"
    "Alleen voor sort:\n"
    "  --order N                0 oplopend (standaard), 1 aflopend, 2 achterstevoren oplopend,\n"
    "                           3 achterstevoren aflopend\n"
    "Alleen voor import:\n"
    "  --force                  bestaande woordbestanden overschrijven\n"
    "\n"
    "Na -- volgen geen opties meer (voor een patroon dat met -- begint).\n"
    "Afsluitstatus: 0 lijst geschreven, 1 zoekopdracht geweigerd (\"Patroon fout\",\n"
    "\"Specificeer woordbestand\"), 2 verkeerd gebruik of onleesbare invoer.\n";

enum CommandBit : int { kSearch = 1, kWithin = 2, kSort = 4, kImport = 8 };

struct OptionSpec {
    std::string_view name;
    bool takesValue;
    int commands;
};

constexpr OptionSpec kOptions[] = {
    {"type", true, kSearch | kWithin},
    {"max", true, kSearch | kWithin},
    {"with", true, kSearch | kWithin},
    {"without", true, kSearch | kWithin},
    {"slash-set", true, kSearch | kWithin},
    {"backslash-set", true, kSearch | kWithin},
    {"lower", false, kSearch | kWithin},
    {"with-length", false, kSearch | kWithin},
    {"keep-ij", false, kSearch | kWithin},
    {"raw", false, kSearch | kWithin | kSort},
    {"lengths", true, kSearch},
    {"base", true, kSearch},
    {"source", true, kSearch},
    {"order", true, kSort},
    {"force", false, kImport},
};

struct CommandLine {
    std::map<std::string, std::string, std::less<>> options;  // a flag maps to ""
    std::vector<std::string> positionals;
    bool help = false;

    bool Has(std::string_view name) const { return options.find(name) != options.end(); }
    const std::string* Get(std::string_view name) const {
        const auto found = options.find(name);
        return found == options.end() ? nullptr : &found->second;
    }
};

// A usage fault: its message goes to stderr and the exit status is 2.
struct Fault {
    std::string message;
};

std::optional<Fault> ParseCommandLine(const std::vector<std::string>& args, int command,
                                      std::string_view commandName, CommandLine& line) {
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A single "-" starts a negated pattern ("-H..S"), so only "--" marks an option.
        if (optionsEnded || !arg.starts_with("--")) {
            line.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = std::string_view(arg).substr(2);
        std::optional<std::string> value;
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            value = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        if (name == "help") {
            line.help = true;
            continue;
        }
        const OptionSpec* option = nullptr;
        for (const auto& candidate : kOptions) {
            if (candidate.name == name)
                option = &candidate;
        }
        if (option == nullptr)
            return Fault{"onbekende optie --" + std::string(name)};
        if ((option->commands & command) == 0) {
            return Fault{"optie --" + std::string(name) + " hoort niet bij " +
                         std::string(commandName)};
        }
        if (option->takesValue && !value) {
            if (i + 1 >= args.size()) {
                return Fault{"optie --" + std::string(name) + " verwacht een waarde"};
            }
            value = args[++i];
        }
        if (!option->takesValue && value) {
            return Fault{"optie --" + std::string(name) + " neemt geen waarde"};
        }
        line.options[std::string(name)] = value.value_or("");
    }
    return std::nullopt;
}

std::optional<long long> ParseWholeNumber(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "5,7", "2-19", "4,10-12": the lengths 2 to 19 to tick.
std::optional<std::array<bool, 20>> ParseLengths(std::string_view text) {
    std::array<bool, 20> selected{};
    if (text.empty())
        return std::nullopt;
    while (true) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const auto dash = item.find('-');
        const auto low = ParseWholeNumber(item.substr(0, dash));
        const auto high =
            dash == std::string_view::npos ? low : ParseWholeNumber(item.substr(dash + 1));
        if (!low || !high || *low < kMinWordLength || *high > kMaxWordLength || *low > *high) {
            return std::nullopt;
        }
        for (long long length = *low; length <= *high; ++length)
            selected[length] = true;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return selected;
}

// Writes the list to stdout as it grows, so that even a search with a huge
// maximum needs no memory for its results. Lines are gathered into blocks of
// 64 KB: one write for many lines, and no allocation per line. On a terminal
// the lines found so far also go out whenever the search looks up from its
// scan (Pump), so that a person sees them come.
class LineWriter {
  public:
    LineWriter(std::FILE* out, bool raw) : out(out), raw(raw), terminal(isatty(fileno(out)) == 1) {
        text.reserve(kBlockBytes + 1024);
    }
    ~LineWriter() { Flush(); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    void Write(std::string_view line) {
        if (failed)
            return;
        // Windows-1252 and UTF-8 agree on ASCII, which nearly every word is.
        if (raw || IsAscii(line))
            text.append(line);
        else
            text.append(Cp1252ToUtf8(line));
        text += '\n';
        if (text.size() >= kBlockBytes)
            Flush();
    }
    // True when every line reached the stream.
    bool Finish() {
        Flush();
        if (std::fflush(out) != 0 || std::ferror(out) != 0)
            failed = true;
        return !failed;
    }
    // Seen only once the block holding the failed line has been written.
    bool Failed() const { return failed; }
    void Pump() {
        if (terminal) {
            Flush();
            if (std::fflush(out) != 0)
                failed = true;
        }
    }

  private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    static bool IsAscii(std::string_view line) {
        for (const char c : line) {
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        }
        return true;
    }

    void Flush() {
        if (!failed && !text.empty() &&
            std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
            failed = true;
        }
        text.clear();
    }

    std::FILE* out;
    bool raw;
    bool terminal;
    bool failed = false;
    std::string text;
};

// The window of a command-line search: the result list is stdout. During
// "&Ga zoeken" the list is emptied once at the start and then only appended
// to, so nothing needs to be kept.
class StreamWindowServices final : public WindowServices {
  public:
    explicit StreamWindowServices(LineWriter& writer) : writer(writer) {}

    void AppendLine(std::string_view line) override {
        ++count;
        writer.Write(line);
    }
    void ClearLines() override { count = 0; }
    int LineCount() const override { return count; }
    std::string LineText(int) const override { return {}; }
    void DeleteFirstLines(int lines) override { count = lines >= count ? 0 : count - lines; }
    std::vector<int> SelectedIndices() const override { return {}; }
    int FindHistoryPrefix(std::string_view) const override { return -1; }
    void AddHistory(std::string_view) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetTitle(std::string_view) override {}
    void ShowMessage(std::string_view text, std::string_view, MessageIcon) override {
        messages.emplace_back(text);
    }
    // Nobody reads a closed stdout: stop the scan instead of reading on.
    void PumpMessages() override {
        writer.Pump();
        if (writer.Failed() && session != nullptr)
            session->OnInterrupt();
    }

    SearchSession* session = nullptr;
    std::vector<std::string> messages;

  private:
    LineWriter& writer;
    int count = 0;
};

class Runner {
  public:
    Runner(const std::string& programDir, const CliStreams& streams)
        : programDir(programDir), streams(streams) {}

    int Run(const std::vector<std::string>& args);

  private:
    int Usage(const std::string& message) {
        std::fprintf(streams.err, "lexikorn-cli: %s\nZie 'lexikorn-cli --help'.\n",
                     message.c_str());
        return kExitUsage;
    }
    int Failure(const std::string& message) {
        std::fprintf(streams.err, "lexikorn-cli: %s\n", message.c_str());
        return kExitUsage;
    }
    int Refused(const std::string& message) {
        std::fprintf(streams.err, "%s\n", message.c_str());
        return kExitRefused;
    }
    int WriteFailed() { return Failure("schrijven naar stdout mislukt; de uitvoer is onvolledig"); }

    int Search(const CommandLine& line);
    int Within(const CommandLine& line);
    int Sort(const CommandLine& line);
    int Import(const CommandLine& line);

    // Text from the user in Windows-1252, upper-cased as the window's boxes do.
    std::optional<std::string> Letters(const std::string& text, bool raw, bool upper = true);
    std::optional<Fault> ReadOptions(const CommandLine& line, SearchOptions& options,
                                     SearchSession& session);
    // The list on stdin (LF or CR LF); std::nullopt after its message.
    std::optional<std::vector<std::string>> ReadList(bool raw);
    int PrintList(const std::vector<std::string>& lines, bool raw);
    void ShowOtherMessages(const std::vector<std::string>& messages) {
        for (const auto& message : messages) {
            std::fprintf(streams.err, "%s\n", Cp1252ToUtf8(message).c_str());
        }
    }

    const std::string& programDir;
    const CliStreams& streams;
};

std::optional<std::string> Runner::Letters(const std::string& text, bool raw, bool upper) {
    std::optional<std::string> converted =
        raw ? std::optional<std::string>(text) : Utf8ToCp1252(text);
    if (converted && upper)
        UpperCaseCp1252(*converted);
    return converted;
}

std::optional<Fault> Runner::ReadOptions(const CommandLine& line, SearchOptions& options,
                                         SearchSession& session) {
    const bool raw = line.Has("raw");
    if (line.positionals.size() != 1) {
        return Fault{line.positionals.empty() ? "geen PATROON gegeven"
                                              : "precies één PATROON verwacht"};
    }
    const std::string& given = line.positionals.front();
    std::optional<std::string> pattern = Letters(given, raw);
    if (!pattern) {
        return Fault{
            "het patroon is geen geldige UTF-8 of bevat een teken dat Windows-1252 niet "
            "kent: " +
            given};
    }
    if (pattern->size() > static_cast<std::size_t>(kMaxPatternChars)) {
        return Fault{"het patroon is langer dan 299 tekens"};
    }
    options.patternText = *pattern;

    session.anagramMinusCount = 0;
    if (const std::string* name = line.Get("type")) {
        int count = 0;
        const std::optional<SearchType> type = SearchTypeFromName(*name, count);
        if (!type)
            return Fault{"onbekend zoektype: " + *name};
        options.type = *type;
        if (*type == SearchType::AnagramMinus)
            session.anagramMinusCount = count;
    }
    if (const std::string* max = line.Get("max")) {
        const auto value = ParseWholeNumber(*max);
        if (!value || *value < 1 || *value > INT_MAX) {
            return Fault{"--max verwacht een heel getal van 1 tot 2147483647, niet: " + *max};
        }
        options.maxResults = static_cast<int>(*value);
    }
    const std::pair<std::string_view, std::string*> letterOptions[] = {
        {"with", &options.withLetters},
        {"without", &options.withoutLetters},
        {"slash-set", &options.slashSet},
        {"backslash-set", &options.backslashSet},
    };
    for (const auto& [name, target] : letterOptions) {
        const std::string* text = line.Get(name);
        if (text == nullptr)
            continue;
        std::optional<std::string> letters = Letters(*text, raw);
        if (!letters) {
            return Fault{"--" + std::string(name) +
                         " is geen geldige UTF-8 of bevat een teken dat Windows-1252 niet kent"};
        }
        *target = *letters;
    }
    if (const std::string* lengths = line.Get("lengths")) {
        const auto selected = ParseLengths(*lengths);
        if (!selected) {
            return Fault{
                "--lengths verwacht lengtes van 2 tot 19, zoals 5,7 of 2-19 of 4,10-12, "
                "niet: " +
                *lengths};
        }
        options.lengthSelected = *selected;
    } else {
        for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
            options.lengthSelected[length] = true;
        }
    }
    session.upperCaseOutput = !line.Has("lower");
    session.withLength = line.Has("with-length");
    session.ijAsOneLetter = !line.Has("keep-ij");
    return std::nullopt;
}

int Runner::Search(const CommandLine& line) {
    const bool raw = line.Has("raw");
    LineWriter writer(streams.out, raw);
    StreamWindowServices services(writer);
    SearchSession session(services);
    services.session = &session;
    session.keepSavedResults = false;

    SearchOptions options;
    if (auto fault = ReadOptions(line, options, session))
        return Usage(fault->message);

    int source = 1;
    if (const std::string* text = line.Get("source")) {
        const auto value = ParseWholeNumber(*text);
        if (!value || *value < 1 || *value > 4) {
            return Usage("--source verwacht 1, 2, 3 of 4, niet: " + *text);
        }
        source = static_cast<int>(*value);
    }
    if (const std::string* base = line.Get("base")) {
        // A path is a file name of this system: its bytes go to the engine as given.
        if (base->size() > static_cast<std::size_t>(kMaxBasePathChars)) {
            return Usage("--base is langer dan 259 tekens");
        }
        session.currentBase = *base;
    } else {
        const Settings settings = LoadSettings(FindSettingsFile(programDir));
        // The window shows this in a message box and goes on; so does this program.
        if (!settings.message.empty())
            std::fprintf(streams.err, "%s\n", settings.message.c_str());
        session.currentBase = settings.sources[source - 1].path;
    }

    switch (session.OnSearch(options)) {
        case SearchOutcome::NoWordFileSet:
            return Refused("Specificeer woordbestand");
        case SearchOutcome::PatternRefused:
            return Refused("Patroon fout: " + line.positionals.front());
        case SearchOutcome::Completed:
            break;
    }
    ShowOtherMessages(services.messages);
    return writer.Finish() ? kExitOk : WriteFailed();
}

std::optional<std::vector<std::string>> Runner::ReadList(bool raw) {
    std::string input;
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, streams.in)) > 0)
        input.append(block, got);
    if (std::ferror(streams.in) != 0) {
        Failure("kan de lijst niet van stdin lezen");
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::string_view rest = input;
    int number = 0;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view text = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++number;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        std::optional<std::string> converted =
            raw ? std::optional<std::string>(std::string(text)) : Utf8ToCp1252(text);
        if (!converted) {
            Failure("regel " + std::to_string(number) +
                    " van stdin is geen geldige UTF-8 of bevat een teken dat Windows-1252 niet "
                    "kent (--raw leest bytes)");
            return std::nullopt;
        }
        lines.push_back(std::move(*converted));
    }
    return lines;
}

int Runner::PrintList(const std::vector<std::string>& lines, bool raw) {
    LineWriter writer(streams.out, raw);
    for (const auto& line : lines)
        writer.Write(line);
    return writer.Finish() ? kExitOk : WriteFailed();
}

int Runner::Within(const CommandLine& line) {
    const bool raw = line.Has("raw");
    MemoryWindowServices services;
    SearchSession session(services);
    session.keepSavedResults = false;
    SearchOptions options;
    if (auto fault = ReadOptions(line, options, session))
        return Usage(fault->message);

    std::optional<std::vector<std::string>> lines = ReadList(raw);
    if (!lines)
        return kExitUsage;
    services.lines = std::move(*lines);

    if (session.OnSearchWithin(options) == SearchOutcome::PatternRefused) {
        return Refused("Patroon fout: " + line.positionals.front());
    }
    for (const auto& message : services.messages) {
        std::fprintf(streams.err, "%s\n", Cp1252ToUtf8(message.text).c_str());
    }
    return PrintList(services.lines, raw);
}

int Runner::Sort(const CommandLine& line) {
    if (!line.positionals.empty())
        return Usage("sort neemt geen argumenten: " + line.positionals[0]);
    int sortState = 0;
    if (const std::string* text = line.Get("order")) {
        const auto value = ParseWholeNumber(*text);
        if (!value || *value < 0 || *value > 3) {
            return Usage("--order verwacht 0, 1, 2 of 3, niet: " + *text);
        }
        sortState = static_cast<int>(*value);
    }
    const bool raw = line.Has("raw");
    std::optional<std::vector<std::string>> lines = ReadList(raw);
    if (!lines)
        return kExitUsage;
    MemoryWindowServices services;
    services.lines = std::move(*lines);
    OnSort(services, sortState);
    return PrintList(services.lines, raw);
}

int Runner::Import(const CommandLine& line) {
    if (line.positionals.size() != 2)
        return Usage("import verwacht BRON en BASIS");
    const ImportReport report =
        ImportWordList(line.positionals[0], line.positionals[1], line.Has("force"));
    if (!report.ok)
        return Failure(report.error);
    const std::string summary = FormatImportSummary(report);
    const bool written =
        std::fwrite(summary.data(), 1, summary.size(), streams.out) == summary.size();
    const bool flushed = std::fflush(streams.out) == 0 && std::ferror(streams.out) == 0;
    return written && flushed ? kExitOk : WriteFailed();
}

int Runner::Run(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fputs(kUsage.data(), streams.err);
        return kExitUsage;
    }
    const std::string& first = args.front();
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage.data(), streams.out);
        return std::fflush(streams.out) == 0 ? kExitOk : kExitUsage;
    }
    if (first == "--version") {
        std::fprintf(streams.out, "lexikorn-cli %s\n", LEXIKORN_VERSION);
        return std::fflush(streams.out) == 0 ? kExitOk : kExitUsage;
    }
    static constexpr std::pair<std::string_view, int> kCommands[] = {
        {"search", kSearch}, {"within", kWithin}, {"sort", kSort}, {"import", kImport}};
    int command = 0;
    for (const auto& [name, bit] : kCommands) {
        if (name == first)
            command = bit;
    }
    if (command == 0)
        return Usage("onbekende opdracht: " + first);

    CommandLine line;
    if (auto fault = ParseCommandLine(args, command, first, line))
        return Usage(fault->message);
    if (line.help) {
        std::fputs(kUsage.data(), streams.out);
        return std::fflush(streams.out) == 0 ? kExitOk : kExitUsage;
    }
    switch (command) {
        case kSearch:
            return Search(line);
        case kWithin:
            return Within(line);
        case kSort:
            return Sort(line);
        default:
            return Import(line);
    }
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const std::string& programDir,
           const CliStreams& streams) {
    return Runner(programDir, streams).Run(args);
}

std::string ProgramDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return program.parent_path().string();
}

}  // namespace lexikorn
