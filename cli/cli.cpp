#include "cli.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "anagrams_command.h"
#include "command_line.h"
#include "file_locations.h"
#include "hidden_command.h"
#include "import.h"
#include "line_sort.h"
#include "match/letter_pattern.h"
#include "pattern/search_request.h"
#include "result_commands.h"
#include "scan/search_session.h"
#include "scan/word_file.h"
#include "services/memory_window_services.h"
#include "settings_file.h"
#include "text/cp1252.h"
#include "text/system_error_text.h"

#ifndef LEXIKORN_VERSION
#define LEXIKORN_VERSION "0"
#endif

namespace lexikorn {

namespace {

// "Met:" and "Zonder:" hold at most as much as the pattern box.
constexpr std::size_t kMaxFilterChars = 299;

constexpr std::string_view kUsage =
    "Gebruik:\n"
    "  lexikorn-cli search [opties] PATROON      zoeken in een woordbestandenset (\"&Ga zoeken\")\n"
    "  lexikorn-cli within [opties] PATROON      zoeken in een resultatenlijst van stdin "
    "(\"&Doorzoeken\")\n"
    "  lexikorn-cli sort [--order N]             een resultatenlijst van stdin sorteren "
    "(\"Sorteer\")\n"
    "  lexikorn-cli import [--force] [--fold-accents] [--without-names | --names-only] BRON "
    "BASIS\n"
    "                                            een woordbestandenset maken uit een woordenlijst\n"
    "  lexikorn-cli anagrams [opties] LETTERS    LETTERS schrijven als een tot N woorden van de "
    "set\n"
    "  lexikorn-cli hidden [opties] ZIN         de woorden van de set die in ZIN verborgen staan\n"
    "  lexikorn-cli --help | --version\n"
    "\n"
    "Opties van search en within:\n"
    "  --type T                 zoektype: volgorde (standaard), frequentie, anagram, anagram-1,\n"
    "                           anagram-2, anagram-3, stapel, set, product, subset, som, "
    "telefoon,\n"
    "                           patroon (letterpatroon: 1231, 12E21, 1?1; gelijke cijfers\n"
    "                           gelijke letters, verschillende cijfers verschillende letters)\n"
    "  --max N                  maximum aantal resultaten, 1 of meer (standaard 100)\n"
    "  --with LETTERS           \"Met:\": alleen woorden met deze letters\n"
    "  --without LETTERS        \"Zonder:\": alleen woorden zonder deze letters\n"
    "  --slash-set LETTERS      de letters van / (standaard AEIOU)\n"
    "  --backslash-set LETTERS  de letters van \\ (standaard BCDFGHJKLMNPQRSTVWXZ)\n"
    "  --lower                  uitvoer in kleine letters (\"Klein\")\n"
    "  --with-length            elke regel met de woordlengte ervoor (\"Met lengte\")\n"
    "  --keep-ij                regels met IJ of ij niet weglaten (\"IJ één letter\" uit)\n"
    "  --ij-square              IJ is één letter (één vakje): lengte, ?, groepen en letters\n"
    "                           tellen IJ als één; product, som en telefoon houden I en J\n"
    "  --raw                    patroon, letters, stdin en uitvoer als Windows-1252-bytes\n"
    "                           in plaats van UTF-8 (ook voor sort)\n"
    "  --reverse                het patroon geldt voor elk woord achterstevoren gelezen;\n"
    "                           de regel toont het woord zoals het is\n"
    "Alleen voor search:\n"
    "  --reversible             alleen woorden die achterstevoren ook een woord van de set zijn\n"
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
    "  --fold-accents           letters met accenten als hun kale hoofdletter (É als E, Æ als AE)\n"
    "  --without-names          alleen de woorden die in BRON met een kleine letter beginnen\n"
    "  --names-only             alleen de namen: de woorden die met een hoofdletter beginnen\n"
    "Opties van anagrams:\n"
    "  --words N                hoogstens N woorden per regel, 1 tot 6 (standaard 3)\n"
    "  --min-length L           woorden van minstens L letters (standaard 2)\n"
    "  --with WOORD             elke regel bevat WOORD; zijn letters gaan van LETTERS af\n"
    "  --enumeration LIJST      precies deze woordlengtes in deze volgorde, zoals 3,6\n"
    "                           (niet samen met --words)\n"
    "  --max, --lengths, --base, --source, --lower, --keep-ij, --ij-square, --raw\n"
    "                           als bij search\n"
    "Opties van hidden:\n"
    "  --across                 alleen woorden over een woordgrens van ZIN heen\n"
    "  --reverse                ook woorden die achterstevoren in ZIN staan\n"
    "  --min-length L           woorden van minstens L letters (standaard 3)\n"
    "  --max, --lengths, --base, --source, --lower, --keep-ij, --raw  als bij search\n"
    "\n"
    "Na -- volgen geen opties meer (voor een patroon dat met -- begint).\n"
    "Afsluitstatus: 0 lijst geschreven, 1 zoekopdracht geweigerd (\"Patroon fout\",\n"
    "\"Specificeer woordbestand\"), 2 verkeerd gebruik of onleesbare invoer.\n";

enum CommandBit : int {
    kSearch = 1,
    kWithin = 2,
    kSort = 4,
    kImport = 8,
    kAnagrams = 16,
    kHidden = 32,
};

struct OptionSpec {
    std::string_view name;
    bool takesValue;
    int commands;
};

constexpr OptionSpec kOptions[] = {
    {"type", true, kSearch | kWithin},
    {"max", true, kSearch | kWithin | kAnagrams | kHidden},
    {"with", true, kSearch | kWithin | kAnagrams},
    {"without", true, kSearch | kWithin},
    {"slash-set", true, kSearch | kWithin},
    {"backslash-set", true, kSearch | kWithin},
    {"lower", false, kSearch | kWithin | kAnagrams | kHidden},
    {"with-length", false, kSearch | kWithin},
    {"keep-ij", false, kSearch | kWithin | kAnagrams | kHidden},
    {"ij-square", false, kSearch | kWithin | kAnagrams},
    {"raw", false, kSearch | kWithin | kSort | kAnagrams | kHidden},
    {"lengths", true, kSearch | kAnagrams | kHidden},
    {"base", true, kSearch | kAnagrams | kHidden},
    {"source", true, kSearch | kAnagrams | kHidden},
    {"order", true, kSort},
    {"force", false, kImport},
    {"fold-accents", false, kImport},
    {"without-names", false, kImport},
    {"names-only", false, kImport},
    {"words", true, kAnagrams},
    {"min-length", true, kAnagrams | kHidden},
    {"enumeration", true, kAnagrams},
    {"reverse", false, kSearch | kWithin | kHidden},
    {"reversible", false, kSearch},
    {"across", false, kHidden},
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

// Windows-1252 and UTF-8 agree on ASCII, which nearly every line is.
bool IsAscii(std::string_view text) {
    // No early exit: the loop is then done sixteen bytes a step.
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// Threads for a search: LEXIKORN_THREADS when it holds a number from 1 up
// (at most 64), else one per processor, at most 8 (the list is written by
// one of them). Any other value is said on `err` and passed over.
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

// Writes the list to stdout as it grows, so that even a search with a huge
// maximum needs no memory for its results. Lines are gathered into blocks of
// 64 KB: one write for many lines, and no allocation per line. On a terminal
// the lines found so far also go out whenever the search looks up from its
// scan (Pump), so that a person sees them come.
class LineWriter {
  public:
    LineWriter(std::FILE* out, bool raw) : out(out), raw(raw), terminal(isatty(fileno(out)) == 1) {
        text.reserve(kBlockBytes + 1024);
        if (!terminal)
            WidenPipe(fileno(out));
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
    // Lines that stand in `block` each with its newline, as Write would write them.
    void WriteBlock(std::string_view block) {
        if (failed)
            return;
        if (raw || IsAscii(block)) {
            // A big block goes out as it is, without a copy.
            if (text.size() + block.size() >= kBlockBytes) {
                Flush();
                if (!failed && std::fwrite(block.data(), 1, block.size(), out) != block.size())
                    failed = true;
                return;
            }
            text.append(block);
        } else {
            text.append(Cp1252ToUtf8(block));
        }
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
    static constexpr int kPipeBytes = 1024 * 1024;

    // A pipe holds 64 KB unless told otherwise: a long list would switch
    // from this process to the reader and back every 64 KB. The most an
    // ordinary user may ask for is 1 MB; when the system refuses, the pipe
    // stays as it was.
    static void WidenPipe(int fd) {
        struct stat status {};
        if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode))
            return;
        const int size = fcntl(fd, F_GETPIPE_SZ);
        if (size >= 0 && size < kPipeBytes)
            (void)fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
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
    void AppendLines(std::string_view block, std::span<const std::size_t> ends) override {
        count += static_cast<int>(ends.size());
        writer.WriteBlock(block);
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
    int Anagrams(const CommandLine& line);
    int Hidden(const CommandLine& line);

    // The word-file set of --base, else of --source in the settings file.
    std::optional<Fault> ChooseBase(const CommandLine& line, std::string& base);

    // Text from the user in Windows-1252, upper-cased as the window's boxes do.
    std::optional<std::string> Letters(const std::string& text, bool raw, bool upper = true);
    std::optional<Fault> ReadOptions(const CommandLine& line, SearchOptions& options,
                                     SearchSession& session);
    // Writes what `spool` holds to stdout.
    bool CopyToOut(std::FILE* spool);
    // The window passes over a missing length without a word, and so does
    // the list; but a mistyped base or a file that cannot be read would
    // otherwise look like a search that found nothing.
    void WarnUnopenedWordFiles(const SearchSession& session);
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
    // The window's box cannot hold a bad letter pattern, so it has no message
    // for one; here the user learns what is wrong.
    if (options.type == SearchType::LetterPattern) {
        if (auto fault = LetterPatternFault(options.patternText))
            return Fault{*fault + ": " + given};
    }
    options.reverse = line.Has("reverse");
    options.reversible = line.Has("reversible");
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
        if ((name == "with" || name == "without") && letters->size() > kMaxFilterChars) {
            return Fault{"--" + std::string(name) + " is langer dan 299 tekens"};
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
    session.ijSquare = line.Has("ij-square");
    return std::nullopt;
}

std::string WordFileErrorText(int error) {
    return error == kNotRegularFile ? "geen gewoon bestand" : SystemErrorText(error);
}

void Runner::WarnUnopenedWordFiles(const SearchSession& session) {
    for (const UnopenedWordFile& file : session.unopenedWordFiles) {
        if (file.error != ENOENT && file.error != ENOTDIR) {
            std::fprintf(streams.err, "lexikorn-cli: woordbestand %s kan niet gelezen worden: %s\n",
                         file.fileName.c_str(), WordFileErrorText(file.error).c_str());
        }
    }
    if (session.openedWordFiles == 0 && !session.unopenedWordFiles.empty()) {
        const UnopenedWordFile& first = session.unopenedWordFiles.front();
        std::fprintf(
            streams.err,
            "lexikorn-cli: geen enkel woordbestand kon worden geopend; het eerste geprobeerde, %s: "
            "%s\n",
            first.fileName.c_str(), WordFileErrorText(first.error).c_str());
    }
}

std::optional<Fault> Runner::ChooseBase(const CommandLine& line, std::string& base) {
    int source = 1;
    if (const std::string* text = line.Get("source")) {
        const auto value = ParseWholeNumber(*text);
        if (!value || *value < 1 || *value > 4) {
            return Fault{"--source verwacht 1, 2, 3 of 4, niet: " + *text};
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
        const Settings settings = LoadSettings(FindSettingsFile(programDir));
        // The window shows this in a message box and goes on; so does this program.
        if (!settings.message.empty())
            std::fprintf(streams.err, "%s\n", settings.message.c_str());
        base = settings.sources[source - 1].path;
    }
    return std::nullopt;
}

int Runner::Search(const CommandLine& line) {
    const bool raw = line.Has("raw");
    LineWriter writer(streams.out, raw);
    StreamWindowServices services(writer);
    SearchSession session(services);
    services.session = &session;
    session.keepSavedResults = false;
    session.scanThreads = ScanThreads(streams.err);

    SearchOptions options;
    if (auto fault = ReadOptions(line, options, session))
        return Usage(fault->message);

    if (auto fault = ChooseBase(line, session.currentBase))
        return Usage(fault->message);

    switch (session.OnSearch(options)) {
        case SearchOutcome::NoWordFileSet:
            return Refused("Specificeer woordbestand");
        case SearchOutcome::PatternRefused:
            return Refused("Patroon fout: " + line.positionals.front());
        case SearchOutcome::Completed:
            break;
    }
    ShowOtherMessages(services.messages);
    WarnUnopenedWordFiles(session);
    return writer.Finish() ? kExitOk : WriteFailed();
}

// A line of the list on stdin that is no text of Windows-1252.
std::string BadLineMessage(std::size_t number) {
    return "regel " + std::to_string(number) +
           " van stdin is geen geldige UTF-8 of bevat een teken dat Windows-1252 niet kent "
           "(--raw leest bytes)";
}

// The list on stdin, one line at a time (LF or CR LF, the CR dropped), in
// Windows-1252; a last line without a line end counts. Holds one block of
// input and the line being read, whatever the length of the list.
class ListReader {
  public:
    ListReader(std::FILE* in, bool raw) : in(in), raw(raw) {}

    // The next line, valid until the next call; false at the end of the
    // input, and on a fault, which `fault` then describes.
    bool Next(std::string_view& line) {
        if (partialTaken) {
            partial.clear();
            partialTaken = false;
        }
        for (;;) {
            if (at < got) {
                const char* from = block + at;
                const auto* newline = static_cast<const char*>(std::memchr(from, '\n', got - at));
                if (newline != nullptr) {
                    at = static_cast<std::size_t>(newline - block) + 1;
                    if (partial.empty())
                        return Take(
                            std::string_view(from, static_cast<std::size_t>(newline - from)), line);
                    partial.append(from, newline);
                    partialTaken = true;
                    return Take(partial, line);
                }
                partial.append(from, got - at);
                at = got;
            }
            if (ended) {
                if (partial.empty())
                    return false;
                partialTaken = true;
                return Take(partial, line);
            }
            got = std::fread(block, 1, sizeof block, in);
            at = 0;
            if (got == 0) {
                ended = true;
                if (std::ferror(in) != 0) {
                    fault = "kan de lijst niet van stdin lezen";
                    return false;
                }
            }
        }
    }

    std::optional<std::string> fault;

  private:
    bool Take(std::string_view text, std::string_view& line) {
        ++number;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (raw || IsAscii(text)) {
            line = text;
            return true;
        }
        std::optional<std::string> converted = Utf8ToCp1252(text);
        if (!converted) {
            fault = BadLineMessage(number);
            return false;
        }
        lineText = std::move(*converted);
        line = lineText;
        return true;
    }

    std::FILE* in;
    bool raw;
    char block[65536];
    std::size_t got = 0;
    std::size_t at = 0;
    bool ended = false;
    std::string partial;  // a line that runs over the end of the block
    bool partialTaken = false;
    std::string lineText;
    std::size_t number = 0;
};

// The whole of stdin in one block of memory that grows in place (realloc
// moves the pages of a large block without copying them), with a byte to
// spare at its end.
class InputBlock {
  public:
    ~InputBlock() { std::free(data); }
    InputBlock() = default;
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

    bool Read(std::FILE* in) {
        std::size_t capacity = 1 << 20;
        struct stat status {};
        const int fd = fileno(in);
        if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
            capacity = static_cast<std::size_t>(status.st_size) + 2;
        if (!Grow(capacity))
            return false;
        for (;;) {
            if (room - size < 2 && !Grow(room + room / 2))
                return false;
            const std::size_t got = std::fread(data + size, 1, room - size - 1, in);
            size += got;
            if (got == 0)
                return std::ferror(in) == 0;
        }
    }

    char* data = nullptr;
    std::size_t size = 0;

  private:
    bool Grow(std::size_t capacity) {
        void* grown = std::realloc(data, capacity);
        if (grown == nullptr)
            return false;
        data = static_cast<char*>(grown);
        room = capacity;
        return true;
    }
    std::size_t room = 0;
};

bool Runner::CopyToOut(std::FILE* spool) {
    if (std::fflush(spool) != 0 || std::fseek(spool, 0, SEEK_SET) != 0)
        return false;
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, spool)) > 0) {
        if (std::fwrite(block, 1, got, streams.out) != got)
            return false;
    }
    return std::ferror(spool) == 0 && std::fflush(streams.out) == 0 &&
           std::ferror(streams.out) == 0;
}

int Runner::Within(const CommandLine& line) {
    const bool raw = line.Has("raw");
    // Unreadable input must leave stdout empty, but it may come after many
    // lines that fit: they wait in a temporary file, not in memory. Without
    // one they go straight out.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> spool(std::tmpfile(), &std::fclose);
    LineWriter writer(spool ? spool.get() : streams.out, raw);
    StreamWindowServices services(writer);
    SearchSession session(services);
    session.keepSavedResults = false;
    SearchOptions options;
    if (auto fault = ReadOptions(line, options, session))
        return Usage(fault->message);
    if (!session.BeginSearchWithin(options))
        return Refused("Patroon fout: " + line.positionals.front());

    // Every line but the last is an old result line; the last one is the
    // status line, known as such only at the end of the input.
    ListReader reader(streams.in, raw);
    std::string held;
    bool holding = false;
    std::string_view text;
    while (reader.Next(text)) {
        // After the maximum the rest is still read: a line that is no text
        // fails the command wherever it stands.
        if (holding && !session.scanState.stopRequested)
            session.SearchWithinLine(options, held);
        held.assign(text);
        holding = true;
    }
    if (reader.fault)
        return Failure(*reader.fault);
    session.FinishSearchWithin(services.LineCount());
    ShowOtherMessages(services.messages);
    if (!writer.Finish())
        return WriteFailed();
    if (spool && !CopyToOut(spool.get()))
        return WriteFailed();
    return kExitOk;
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
    // The list is held as the block it was read in plus an offset a line, so
    // that a long list costs little more than its own size.
    InputBlock input;
    if (!input.Read(streams.in))
        return Failure("kan de lijst niet van stdin lezen");
    char* const data = input.data;

    // Each line in Windows-1252 and ended by one line feed, moved to the front
    // of the block: never longer than it was read, and the spare byte ends a
    // last line without a line end.
    std::size_t lineCount = 0;
    for (const char* at = data; at < data + input.size; ++lineCount) {
        const auto* newline =
            static_cast<const char*>(std::memchr(at, '\n', data + input.size - at));
        if (newline == nullptr)
            break;
        at = newline + 1;
    }
    auto sortLines = [&](auto offsetType) -> int {
        using Offset = decltype(offsetType);
        std::vector<Offset> starts;
        starts.reserve(lineCount + 1);
        std::size_t read = 0;
        std::size_t written = 0;
        while (read < input.size) {
            const auto* newline =
                static_cast<const char*>(std::memchr(data + read, '\n', input.size - read));
            const std::size_t end =
                newline == nullptr ? input.size : static_cast<std::size_t>(newline - data);
            std::string_view text(data + read, end - read);
            if (!text.empty() && text.back() == '\r')
                text.remove_suffix(1);
            starts.push_back(static_cast<Offset>(written));
            if (raw || IsAscii(text)) {
                std::memmove(data + written, text.data(), text.size());
                written += text.size();
            } else {
                const std::optional<std::string> converted = Utf8ToCp1252(text);
                if (!converted)
                    return Failure(BadLineMessage(starts.size()));
                std::memcpy(data + written, converted->data(), converted->size());
                written += converted->size();
            }
            data[written++] = '\n';
            read = end + 1;
        }
        auto lineAt = [&](Offset start) {
            const char* from = data + start;
            return std::string_view(
                from, static_cast<std::size_t>(
                          static_cast<const char*>(std::memchr(from, '\n', data + written - from)) -
                          from));
        };
        auto reverseLine = [&](Offset start) {
            const std::string_view text = lineAt(start);
            std::reverse(data + start, data + start + text.size());
        };

        // As "Sorteer" does: a list with one result line or none stays as it is.
        const std::size_t resultCount = starts.empty() ? 0 : starts.size() - 1;
        const bool backwards = sortState == 2 || sortState == 3;
        if (resultCount > 1) {
            if (backwards) {
                for (std::size_t i = 0; i < resultCount; ++i)
                    reverseLine(starts[i]);
            }
            SortLineStarts(data, std::span<Offset>(starts.data(), resultCount));
            if (sortState % 2 == 1)
                std::reverse(starts.begin(),
                             starts.begin() + static_cast<std::ptrdiff_t>(resultCount));
        }
        LineWriter writer(streams.out, raw);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            if (resultCount > 1 && backwards && i < resultCount)
                reverseLine(starts[i]);
            writer.Write(lineAt(starts[i]));
        }
        return writer.Finish() ? kExitOk : WriteFailed();
    };
    if (input.size < UINT32_MAX)
        return sortLines(std::uint32_t{});
    return sortLines(std::uint64_t{});
}

int Runner::Import(const CommandLine& line) {
    if (line.positionals.size() != 2)
        return Usage("import verwacht BRON en BASIS");
    if (line.Has("without-names") && line.Has("names-only"))
        return Usage("--without-names en --names-only sluiten elkaar uit");
    const ImportReport report =
        ImportWordList(line.positionals[0], line.positionals[1],
                       {.force = line.Has("force"),
                        .foldAccents = line.Has("fold-accents"),
                        .names = line.Has("without-names") ? NameChoice::WithoutNames
                                 : line.Has("names-only")  ? NameChoice::NamesOnly
                                                           : NameChoice::All});
    if (!report.ok)
        return Failure(report.error);
    const std::string summary = FormatImportSummary(report);
    const bool written =
        std::fwrite(summary.data(), 1, summary.size(), streams.out) == summary.size();
    const bool flushed = std::fflush(streams.out) == 0 && std::ferror(streams.out) == 0;
    return written && flushed ? kExitOk : WriteFailed();
}

int Runner::Anagrams(const CommandLine& line) {
    AnagramRequest request;
    if (auto fault = ReadAnagramRequest(line, request))
        return Usage(fault->message);
    std::string base;
    if (auto fault = ChooseBase(line, base))
        return Usage(fault->message);
    if (base.empty())
        return Refused("Specificeer woordbestand");
    return ListAnagrams(request, base, streams.out, streams.err) ? kExitOk : WriteFailed();
}

int Runner::Hidden(const CommandLine& line) {
    HiddenRequest request;
    if (auto fault = ReadHiddenRequest(line, request))
        return Usage(fault->message);
    std::string base;
    if (auto fault = ChooseBase(line, base))
        return Usage(fault->message);
    if (base.empty())
        return Refused("Specificeer woordbestand");
    return ListHiddenWords(request, base, streams.out, streams.err) ? kExitOk : WriteFailed();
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
        {"search", kSearch}, {"within", kWithin},     {"sort", kSort},
        {"import", kImport}, {"anagrams", kAnagrams}, {"hidden", kHidden},
    };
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
        case kAnagrams:
            return Anagrams(line);
        case kHidden:
            return Hidden(line);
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
