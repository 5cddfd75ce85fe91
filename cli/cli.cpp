// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "anagrams_command.h"
#include "clue/clue_build.h"
#include "clue/clue_order.h"
#include "command_line.h"
#include "counts.h"
#include "file_locations.h"
#include "hidden_command.h"
#include "import.h"
#include "line_sort.h"
#include "match/letter_pattern.h"
#include "pattern/search_request.h"
#include "processor_placement.h"
#include "rank/count_table.h"
#include "rank/ranked_search.h"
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
    "  lexikorn-cli import [--force] [--fold-accents] [--without-names | --names-only]\n"
    "                      [--counts LEXICON] BRON BASIS\n"
    "                                            een woordbestandenset maken uit een woordenlijst\n"
    "  lexikorn-cli anagrams [opties] LETTERS    LETTERS schrijven als een tot N woorden van de "
    "set\n"
    "  lexikorn-cli counts LEXICON BASIS         de tellingen van een frequentielexicon bij een\n"
    "                                            woordbestandenset zetten\n"
    "  lexikorn-cli hidden [opties] ZIN         de woorden van de set die in ZIN verborgen staan\n"
    "  lexikorn-cli clues [--omw MAP] [--wordnet MAP] [--names BASIS] BASIS\n"
    "                                            de omschrijvingen (betekenissen) bij een\n"
    "                                            woordbestandenset zetten\n"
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
    "  --rank                   op gebruik: het meest gebruikte woord eerst (ook voor sort en\n"
    "                           anagrams); met --max N de N meest gebruikte woorden\n"
    "  --show-counts            na elke regel een TAB en de telling (0: geen)\n"
    "  --base, --source         ook voor within en sort: de set waarvan de tellingen komen\n"
    "  --clue TEKST             de woorden die TEKST (een omschrijving) betekenen eerst, de\n"
    "                           nauwst verwante eerst, gelijke op gebruik; dan de rest op\n"
    "                           gebruik (ook voor within)\n"
    "  --clue-only              met --clue: alleen de verwante woorden\n"
    "  --show-relation          met --clue: na elke regel een TAB en het verband (synoniem,\n"
    "                           soort, algemener, deel, afkorting, Engels, naam, -)\n"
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
    "  --counts LEXICON         ook de tellingen van LEXICON erbij (zoals bij counts)\n"
    "Opties van anagrams:\n"
    "  --words N                hoogstens N woorden per regel, 1 tot 6 (standaard 3)\n"
    "  --min-length L           woorden van minstens L letters (standaard 2)\n"
    "  --with WOORD             elke regel bevat WOORD; zijn letters gaan van LETTERS af\n"
    "  --enumeration LIJST      precies deze woordlengtes in deze volgorde, zoals 3,6\n"
    "                           (niet samen met --words)\n"
    "  --time-limit S           na S seconden stoppen, met de statusregel \"Tijdslimiet: N\"\n"
    "  --max, --lengths, --base, --source, --lower, --keep-ij, --ij-square, --raw,\n"
    "  --rank, --show-counts    als bij search; met --rank telt een regel als zijn minst\n"
    "                           gebruikte woord\n"
    "Opties van hidden:\n"
    "  --across                 alleen woorden over een woordgrens van ZIN heen\n"
    "  --reverse                ook woorden die achterstevoren in ZIN staan\n"
    "  --min-length L           woorden van minstens L letters (standaard 3)\n"
    "  --max, --lengths, --base, --source, --lower, --keep-ij, --ij-square, --raw\n"
    "                           als bij search\n"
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
    kCounts = 64,
    kClues = 128,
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
    {"ij-square", false, kSearch | kWithin | kAnagrams | kHidden},
    {"raw", false, kSearch | kWithin | kSort | kAnagrams | kHidden},
    {"lengths", true, kSearch | kAnagrams | kHidden},
    {"base", true, kSearch | kWithin | kSort | kAnagrams | kHidden},
    {"source", true, kSearch | kWithin | kSort | kAnagrams | kHidden},
    {"rank", false, kSearch | kWithin | kSort | kAnagrams},
    {"show-counts", false, kSearch | kWithin | kSort | kAnagrams},
    {"counts", true, kImport},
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
    {"time-limit", true, kAnagrams},
    {"clue", true, kSearch | kWithin},
    {"clue-only", false, kSearch | kWithin},
    {"show-relation", false, kSearch | kWithin},
    {"omw", true, kClues},
    {"wordnet", true, kClues},
    {"names", true, kClues},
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
        // A huge line goes out a block at a time, never copied whole.
        while (line.size() > kBlockBytes) {
            WriteBlock(line.substr(0, kBlockBytes));  // which converts as needed
            line.remove_prefix(kBlockBytes);
        }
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
                    Fail();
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
        if (!failed && (std::fflush(out) != 0 || std::ferror(out) != 0))
            Fail();
        return !failed;
    }
    // The cause of the failure (an errno value).
    int Error() const { return error; }
    // Seen only once the block holding the failed line has been written.
    bool Failed() const { return failed; }
    void Pump() {
        if (terminal) {
            Flush();
            if (!failed && std::fflush(out) != 0)
                Fail();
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
            Fail();
        }
        text.clear();
    }
    void Fail() {
        failed = true;
        error = errno != 0 ? errno : EIO;
    }

    std::FILE* out;
    bool raw;
    bool terminal;
    bool failed = false;
    int error = 0;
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

// The counts are read from the count file's mapping. Cut short while this
// program reads it (written over in place instead of renamed into place, as
// "counts" does), the part that is gone raises SIGBUS: say so and stop, as
// for any other input that fails, instead of dying without a word.
class CountFileWatch {
  public:
    CountFileWatch() {
        struct sigaction action {};
        action.sa_handler = Stop;
        sigemptyset(&action.sa_mask);
        watching = ::sigaction(SIGBUS, &action, &previous) == 0;
    }
    ~CountFileWatch() {
        if (watching)
            ::sigaction(SIGBUS, &previous, nullptr);
    }
    CountFileWatch(const CountFileWatch&) = delete;
    CountFileWatch& operator=(const CountFileWatch&) = delete;

  private:
    static void Stop(int) {
        static constexpr char kMessage[] =
            "lexikorn-cli: het tellingenbestand werd tijdens het zoeken ingekort of overschreven; "
            "de uitvoer is onvolledig\n";
        (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        ::_exit(kExitUsage);
    }
    struct sigaction previous {};
    bool watching = false;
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
    int WriteFailed(int error) {
        return Failure("schrijven naar stdout mislukt: " +
                       SystemErrorText(error != 0 ? error : EIO) + "; de uitvoer is onvolledig");
    }

    int Search(const CommandLine& line);
    // search --rank / --show-counts: the session's lines pass through a
    // RankingServices on their way to `services`.
    int SearchByUse(const CommandLine& line, SearchOptions options, LineWriter& writer,
                    StreamWindowServices& services, SearchSession& session,
                    const std::optional<CountTable>& counts, std::optional<ClueOrder>& clue);
    int Within(const CommandLine& line);
    int Sort(const CommandLine& line);
    int Import(const CommandLine& line);
    int Anagrams(const CommandLine& line);
    int Counts(const CommandLine& line);
    int Clues(const CommandLine& line);

    // The order of --clue for the set `base`: none without --clue; without
    // a usable clue file a warning on stderr and none.
    std::optional<ClueOrder> LoadClue(const CommandLine& line, const std::string& base);

    // The count table for --rank and --show-counts: none when neither is
    // given; without a usable count file a warning on stderr and none.
    std::optional<CountTable> LoadCounts(const CommandLine& line, const std::string& base);
    // Set while a count file is mapped; outlives every table of the command.
    std::optional<CountFileWatch> countFileWatch;
    int Hidden(const CommandLine& line);

    // The word-file set of --base, else of --source in the settings file.
    std::optional<Fault> ChooseBase(const CommandLine& line, std::string& base);

    // Text from the user in Windows-1252, upper-cased as the window's boxes do.
    std::optional<std::string> Letters(const std::string& text, bool raw, bool upper = true);
    std::optional<Fault> ReadOptions(const CommandLine& line, SearchOptions& options,
                                     SearchSession& session);
    // Writes what `spool` holds to stdout; the exit status.
    int CopyToOut(std::FILE* spool, const std::string& spoolFolder);
    int SpoolFailed(const std::string& folder, int error) {
        return Failure("kan de resultaten niet tijdelijk bewaren in " + folder + ": " +
                       SystemErrorText(error != 0 ? error : EIO) +
                       " (TMPDIR kiest een andere map); er is niets geschreven");
    }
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
    for (const std::string_view name : {"clue-only", "show-relation"})
        if (line.Has(name) && !line.Has("clue"))
            return Fault{"--" + std::string(name) + " hoort bij --clue"};
    if (const std::string* clue = line.Get("clue");
        clue != nullptr && clue->find_first_not_of(" \t") == std::string::npos)
        return Fault{"--clue verwacht een omschrijving"};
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
        const Settings settings =
            LoadSettings(SettingsFileCandidates(programDir, SearchFolders::FromEnvironment()));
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
    ProcessorPlacement placement;
    session.threadPlacement = &placement;

    SearchOptions options;
    if (auto fault = ReadOptions(line, options, session))
        return Usage(fault->message);

    if (auto fault = ChooseBase(line, session.currentBase))
        return Usage(fault->message);

    std::optional<ClueOrder> clue = LoadClue(line, session.currentBase);
    const std::optional<CountTable> counts = LoadCounts(line, session.currentBase);
    if (line.Has("rank") || line.Has("show-counts") || clue)
        return SearchByUse(line, options, writer, services, session, counts, clue);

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
    return writer.Finish() ? kExitOk : WriteFailed(writer.Error());
}

std::optional<CountTable> Runner::LoadCounts(const CommandLine& line, const std::string& base) {
    if (!line.Has("rank") && !line.Has("show-counts") && !line.Has("clue"))
        return std::nullopt;
    if (base.empty())
        return std::nullopt;  // refused later as "Specificeer woordbestand"
    CountLoad load = LoadCountTable(base, CountFileMemory::Mapped);
    // A clue orders by use only what it leaves level: without counts it
    // says nothing of them.
    if (load.state != CountLoadState::Loaded && !line.Has("rank") && !line.Has("show-counts"))
        return std::nullopt;
    if (load.state != CountLoadState::Loaded) {
        std::fprintf(
            streams.err, "lexikorn-cli: %s; %s\n", load.message.c_str(),
            line.Has("rank") ? "de lijst is niet op gebruik gesorteerd" : "elke telling is 0");
        return std::nullopt;
    }
    if (!countFileWatch)
        countFileWatch.emplace();
    return std::move(load.table);
}

int Runner::SearchByUse(const CommandLine& line, SearchOptions options, LineWriter& writer,
                        StreamWindowServices& services, SearchSession& session,
                        const std::optional<CountTable>& counts, std::optional<ClueOrder>& clue) {
    // Without counts, --rank lists as an unranked search does; a clue ranks
    // by use what it leaves level, without counts in the order found.
    const bool rank = (line.Has("rank") && counts.has_value()) || clue.has_value();
    const auto most = static_cast<std::size_t>(options.maxResults);
    RankingServices ranking(services, counts ? &*counts : nullptr, most, rank,
                            line.Has("show-counts"));
    if (clue)
        ranking.SetOrder(clue->Of(line.Has("clue-only"), line.Has("show-relation")));
    SearchSession ranked(ranking);
    services.session = &ranked;
    ranked.keepSavedResults = false;
    ranked.scanThreads = session.scanThreads;
    ranked.threadPlacement = session.threadPlacement;
    ranked.currentBase = session.currentBase;
    ranked.upperCaseOutput = session.upperCaseOutput;
    ranked.withLength = session.withLength;
    ranked.ijAsOneLetter = session.ijAsOneLetter;
    ranked.anagramMinusCount = session.anagramMinusCount;
    // The most common words may stand anywhere: every fitting word is examined.
    if (rank)
        options.maxResults = INT_MAX;
    switch (ranked.OnSearch(options)) {
        case SearchOutcome::NoWordFileSet:
            return Refused("Specificeer woordbestand");
        case SearchOutcome::PatternRefused:
            return Refused("Patroon fout: " + line.positionals.front());
        case SearchOutcome::Completed:
            break;
    }
    if (std::string error; clue && !clue->AddMissing(ranked, options, ranking, error))
        std::fprintf(streams.err, "lexikorn-cli: %s; de woorden buiten de set ontbreken\n",
                     error.c_str());
    ranking.Finish(false);
    ShowOtherMessages(services.messages);
    WarnUnopenedWordFiles(ranked);
    return writer.Finish() ? kExitOk : WriteFailed(writer.Error());
}

// within and sort read no word-file set, except for the counts of --rank and
// --show-counts.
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
    // input, and on a fault, which `fault` then describes. A line longer than
    // a word file holds comes as the word-file reader gives it: in pieces of
    // 299 characters, the rest (perhaps empty) last; so no line is ever held
    // whole, whatever its length.
    bool Next(std::string_view& line) {
        if (partialTaken) {
            partial.clear();
            partialChars = 0;
            partialTaken = false;
        }
        for (;;) {
            if (at < got) {
                const char* from = block + at;
                const auto* newline = static_cast<const char*>(std::memchr(from, '\n', got - at));
                if (newline != nullptr && partial.empty() &&
                    static_cast<std::size_t>(newline - from) < kPieceChars) {
                    at = static_cast<std::size_t>(newline - block) + 1;
                    return Take(std::string_view(from, static_cast<std::size_t>(newline - from)),
                                true, line);
                }
                const char* end = newline != nullptr ? newline : block + got;
                for (const char* next = from; next < end; ++next) {
                    const bool startsCharacter =
                        raw || (static_cast<unsigned char>(*next) & 0xC0) != 0x80;
                    if ((startsCharacter && partialChars == kPieceChars) ||
                        partial.size() >= kMaxPieceBytes) {
                        at = static_cast<std::size_t>(next - block);
                        partialTaken = true;
                        return Take(partial, false, line);
                    }
                    partial += *next;
                    partialChars += startsCharacter ? 1 : 0;
                }
                at = static_cast<std::size_t>(end - block);
                if (newline != nullptr) {
                    // A full piece before the newline: the line ends in an empty one.
                    partialTaken = true;
                    if (partialChars == kPieceChars)
                        return Take(partial, false, line);
                    ++at;
                    return Take(partial, true, line);
                }
            }
            if (ended) {
                if (partial.empty())
                    return false;
                partialTaken = true;
                return Take(partial, true, line);
            }
            got = std::fread(block, 1, sizeof block, in);
            at = 0;
            if (got == 0) {
                ended = true;
                if (std::ferror(in) != 0) {
                    fault = "kan de lijst niet van stdin lezen: " + SystemErrorText(errno);
                    return false;
                }
            }
        }
    }

    std::optional<std::string> fault;

  private:
    // As the word-file reader: 299 characters a piece, newline included.
    static constexpr std::size_t kPieceChars = 299;
    // UTF-8 takes at most 4 bytes a character; broken UTF-8 stops there too.
    static constexpr std::size_t kMaxPieceBytes = 4 * kPieceChars;

    bool Take(std::string_view text, bool endsLine, std::string_view& line) {
        if (!continuing)
            ++number;
        continuing = !endsLine;
        if (endsLine && !text.empty() && text.back() == '\r')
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
    std::string partial;  // a line, or a piece of one, that runs over the end of the block
    std::size_t partialChars = 0;
    bool partialTaken = false;
    bool continuing = false;  // the last piece did not end its line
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

int Runner::CopyToOut(std::FILE* spool, const std::string& spoolFolder) {
    errno = 0;
    if (std::fflush(spool) != 0 || std::fseek(spool, 0, SEEK_SET) != 0)
        return SpoolFailed(spoolFolder, errno);
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, spool)) > 0) {
        if (std::fwrite(block, 1, got, streams.out) != got)
            return WriteFailed(errno);
    }
    if (std::ferror(spool) != 0)
        return SpoolFailed(spoolFolder, errno);
    if (std::fflush(streams.out) != 0 || std::ferror(streams.out) != 0)
        return WriteFailed(errno);
    return kExitOk;
}

// An unnamed file in $TMPDIR (else /tmp), gone when it is closed; nullptr when
// none can be made. `folder` tells where, for a message.
std::FILE* OpenSpool(std::string& folder) {
    const char* tmpdir = std::getenv("TMPDIR");
    folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    std::string name = folder + "/lexikorn-within-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    ::unlink(name.c_str());
    std::FILE* file = ::fdopen(fd, "w+b");
    if (file == nullptr)
        ::close(fd);
    return file;
}

int Runner::Within(const CommandLine& line) {
    const bool raw = line.Has("raw");
    // Unreadable input must leave stdout empty, but it may come after many
    // lines that fit: they wait in a temporary file, not in memory. Without
    // one they go straight out.
    std::string spoolFolder;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> spool(OpenSpool(spoolFolder),
                                                                &std::fclose);
    LineWriter writer(spool ? spool.get() : streams.out, raw);
    StreamWindowServices services(writer);
    // With --rank or --show-counts the lines pass a RankingServices first.
    std::string base;
    if (auto fault = CountsOnlyOptions(line, "within"))
        return Usage(fault->message);
    if (line.Has("rank") || line.Has("show-counts") || line.Has("clue")) {
        if (auto fault = ChooseBase(line, base))
            return Usage(fault->message);
    }
    std::optional<ClueOrder> clue = LoadClue(line, base);
    const bool byUse = line.Has("rank") || line.Has("show-counts") || clue;
    const std::optional<CountTable> counts = LoadCounts(line, base);
    const bool rank = (line.Has("rank") && counts.has_value()) || clue.has_value();
    SearchOptions options;
    // ReadOptions' session settings are taken over below; a maximum of
    // INT_MAX is only known after reading the options.
    RankingServices ranking(services, counts ? &*counts : nullptr, 0, rank,
                            line.Has("show-counts"));
    if (clue)
        ranking.SetOrder(clue->Of(line.Has("clue-only"), line.Has("show-relation")));
    WindowServices& listServices = byUse ? static_cast<WindowServices&>(ranking) : services;
    SearchSession session(listServices);
    session.keepSavedResults = false;
    if (auto fault = ReadOptions(line, options, session))
        return Usage(fault->message);
    if (rank) {
        ranking.SetMost(static_cast<std::size_t>(options.maxResults));
        options.maxResults = INT_MAX;
    }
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
    session.FinishSearchWithin(listServices.LineCount());
    if (byUse)
        ranking.Finish(true);
    ShowOtherMessages(services.messages);
    if (!writer.Finish())
        return spool ? SpoolFailed(spoolFolder, writer.Error()) : WriteFailed(writer.Error());
    return spool ? CopyToOut(spool.get(), spoolFolder) : kExitOk;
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
    if (line.Has("rank") && line.Has("order"))
        return Usage("--rank en --order gaan niet samen: --rank is zelf de volgorde");
    if (auto fault = CountsOnlyOptions(line, "sort"))
        return Usage(fault->message);
    std::string base;
    if (line.Has("rank") || line.Has("show-counts")) {
        if (auto fault = ChooseBase(line, base))
            return Usage(fault->message);
    }
    const std::optional<CountTable> counts = LoadCounts(line, base);
    const bool rank = line.Has("rank") && counts.has_value();
    const bool showCounts = line.Has("show-counts");
    const bool raw = line.Has("raw");
    // The list is held as the block it was read in plus an offset a line, so
    // that a long list costs little more than its own size.
    InputBlock input;
    errno = 0;
    if (!input.Read(streams.in))
        return Failure("kan de lijst niet van stdin lezen: " +
                       SystemErrorText(errno != 0 ? errno : EIO));
    char* const data = input.data;

    // Each line in Windows-1252 and ended by one line feed, moved to the front
    // of the block: never longer than it was read, and the spare byte ends a
    // last line without a line end.
    auto sortLines = [&](auto offsetType) -> int {
        using Offset = decltype(offsetType);
        std::size_t read = 0;
        std::size_t written = 0;
        std::size_t lines = 0;
        while (read < input.size) {
            const auto* newline =
                static_cast<const char*>(std::memchr(data + read, '\n', input.size - read));
            const std::size_t end =
                newline == nullptr ? input.size : static_cast<std::size_t>(newline - data);
            std::string_view text(data + read, end - read);
            if (!text.empty() && text.back() == '\r')
                text.remove_suffix(1);
            ++lines;
            if (raw || IsAscii(text)) {
                std::memmove(data + written, text.data(), text.size());
                written += text.size();
            } else {
                const std::optional<std::string> converted = Utf8ToCp1252(text);
                if (!converted)
                    return Failure(BadLineMessage(lines));
                std::memcpy(data + written, converted->data(), converted->size());
                written += converted->size();
            }
            data[written++] = '\n';
            read = end + 1;
        }
        const char* const end = data + written;
        auto lineFrom = [&](const char* from) {
            return std::string_view(
                from, static_cast<std::size_t>(
                          static_cast<const char*>(std::memchr(from, '\n', end - from)) - from));
        };
        // The status line, the last one, stays last.
        const char* status = end;
        if (lines > 0) {
            status = end - 1;
            while (status > data && status[-1] != '\n')
                --status;
        }
        const std::size_t resultCount = lines == 0 ? 0 : lines - 1;
        const bool backwards = sortState == 2 || sortState == 3;
        const bool descending = sortState % 2 == 1;
        LineWriter writer(streams.out, raw);
        std::string turned;
        std::string counted;
        // A result line as it was read, with its count after a TAB for --show-counts.
        auto writeLine = [&](std::string_view line) {
            if (!showCounts) {
                writer.Write(line);
                return;
            }
            counted.assign(line);
            counted += '\t';
            counted += std::to_string(counts ? counts->CountOfLine(line) : 0);
            writer.Write(counted);
        };
        auto writeResult = [&](std::string_view line) {
            if (!backwards) {
                writeLine(line);
                return;
            }
            turned.assign(line.rbegin(), line.rend());
            writeLine(turned);
        };
        auto finish = [&] {
            if (status < end)
                writer.Write(lineFrom(status));
            return writer.Finish() ? kExitOk : WriteFailed(writer.Error());
        };
        // As "Sorteer" does: a list with one result line or none stays as it is.
        if (resultCount <= 1) {
            for (const char* at = data; at < status; at += lineFrom(at).size() + 1)
                writeLine(lineFrom(at));
            return finish();
        }
        if (rank) {
            // By count, highest first; equal counts keep the order they came in.
            std::vector<std::pair<std::uint64_t, Offset>> byUse;
            byUse.reserve(resultCount);
            for (const char* at = data; at < status; at += lineFrom(at).size() + 1) {
                byUse.emplace_back(counts->CountOfLine(lineFrom(at)),
                                   static_cast<Offset>(at - data));
            }
            std::stable_sort(byUse.begin(), byUse.end(),
                             [](const auto& x, const auto& y) { return x.first > y.first; });
            for (const auto& [count, start] : byUse)
                writeLine(lineFrom(data + start));
            return finish();
        }
        if (backwards) {
            for (char* at = data; at < status; at += lineFrom(at).size() + 1)
                std::reverse(at, at + lineFrom(at).size());
        }
        // An offset a line is little beside most lists. Where it is not (a
        // list of very short lines), the lines are sorted in runs, each put in
        // order where it stands, and the runs merged as they go out: the
        // offsets and a copy of one run, at most a quarter of the list between them.
        const std::size_t budget = std::max<std::size_t>(input.size / 8, std::size_t{1} << 20);
        const bool oneRun = resultCount * sizeof(Offset) <= input.size / 2;
        std::vector<Offset> starts;
        starts.reserve(oneRun ? resultCount : budget / sizeof(Offset) + 1);
        std::vector<std::pair<const char*, const char*>> runs;
        std::string scratch;
        for (const char* from = data; from < status;) {
            starts.clear();
            const char* at = from;
            while (at < status && (oneRun || (starts.size() * sizeof(Offset) < budget &&
                                              static_cast<std::size_t>(at - from) < budget))) {
                starts.push_back(static_cast<Offset>(at - data));
                at += lineFrom(at).size() + 1;
            }
            SortLineStarts(data, std::span<Offset>(starts));
            if (from == data && at == status) {
                // One run: straight out in its order.
                for (std::size_t i = 0; i < starts.size(); ++i)
                    writeResult(lineFrom(data + starts[descending ? starts.size() - 1 - i : i]));
                return finish();
            }
            // Each run in the order of the output, for the merge to take from its front.
            if (descending)
                std::reverse(starts.begin(), starts.end());
            scratch.clear();
            for (const Offset start : starts) {
                scratch.append(lineFrom(data + start));
                scratch += '\n';
            }
            std::memcpy(data + (from - data), scratch.data(), scratch.size());
            runs.emplace_back(from, at);
            from = at;
        }
        std::string().swap(scratch);
        std::vector<Offset>().swap(starts);
        // The run whose next line comes first on top.
        auto later = [&](std::size_t a, std::size_t b) {
            const int order = lineFrom(runs[a].first).compare(lineFrom(runs[b].first));
            return descending ? order < 0 : order > 0;
        };
        std::vector<std::size_t> heap;
        for (std::size_t run = 0; run < runs.size(); ++run)
            heap.push_back(run);
        std::make_heap(heap.begin(), heap.end(), later);
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), later);
            const std::size_t run = heap.back();
            const std::string_view line = lineFrom(runs[run].first);
            writeResult(line);
            runs[run].first += line.size() + 1;
            if (runs[run].first < runs[run].second)
                std::push_heap(heap.begin(), heap.end(), later);
            else
                heap.pop_back();
        }
        return finish();
    };
    if (input.size < UINT32_MAX)
        return sortLines(std::uint32_t{});
    return sortLines(std::uint64_t{});
}

int Runner::Counts(const CommandLine& line) {
    if (line.positionals.size() != 2)
        return Usage("counts verwacht LEXICON en BASIS");
    const CountsReport report = MakeCountFile(line.positionals[0], line.positionals[1], {});
    if (!report.ok)
        return Failure(report.error);
    const std::string summary = FormatCountsSummary(report, line.positionals[1]);
    errno = 0;
    const bool written =
        std::fwrite(summary.data(), 1, summary.size(), streams.out) == summary.size() &&
        std::fflush(streams.out) == 0 && std::ferror(streams.out) == 0;
    return written ? kExitOk : WriteFailed(errno);
}

std::optional<ClueOrder> Runner::LoadClue(const CommandLine& line, const std::string& base) {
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

int Runner::Clues(const CommandLine& line) {
    if (line.positionals.size() != 1)
        return Usage("clues verwacht BASIS");
    ClueSources sources;
    const std::string* omw = line.Get("omw");
    const std::string folder = omw != nullptr ? *omw : std::string(LEXIKORN_CLUE_DATA_DIR);
    sources.dutchTables = {folder + "/wn-data-nld.tab", folder + "/wn-wikt-nld.tab"};
    const std::string* wordnet = line.Get("wordnet");
    sources.wordnetFolder = wordnet != nullptr ? *wordnet : std::string("/usr/share/wordnet");
    if (const std::string* names = line.Get("names"))
        sources.namesBase = *names;
    ClueBuildReport report;
    std::string error;
    if (!MakeClueFile(line.positionals[0], sources, report, error))
        return Failure(error);
    std::fprintf(streams.out,
                 "%s: %zu synsets, %zu Nederlandse woorden, %zu woorden van de set, %zu namen\n",
                 ClueFileName(line.positionals[0]).c_str(), report.synsets, report.dutchLemmas,
                 report.inSet, report.names);
    errno = 0;
    return std::fflush(streams.out) == 0 && std::ferror(streams.out) == 0 ? kExitOk
                                                                          : WriteFailed(errno);
}

int Runner::Import(const CommandLine& line) {
    if (line.positionals.size() != 2)
        return Usage("import verwacht BRON en BASIS");
    if (line.Has("without-names") && line.Has("names-only"))
        return Usage("--without-names en --names-only sluiten elkaar uit");
    // An unreadable lexicon is found before the set is written.
    const std::string* lexicon = line.Get("counts");
    if (std::string error; lexicon != nullptr && !LexiconReadable(*lexicon, error))
        return Failure(error);
    ImportReport report;
    try {
        report = ImportWordList(line.positionals[0], line.positionals[1],
                                {.force = line.Has("force"),
                                 .foldAccents = line.Has("fold-accents"),
                                 .onWait =
                                     [&](const std::string& message) {
                                         std::fprintf(streams.err, "lexikorn-cli: %s\n",
                                                      message.c_str());
                                         std::fflush(streams.err);
                                     },
                                 .names = line.Has("without-names") ? NameChoice::WithoutNames
                                          : line.Has("names-only")  ? NameChoice::NamesOnly
                                                                    : NameChoice::All});
    } catch (const std::bad_alloc&) {
        // The temporary files went with the unwinding; an earlier set stands.
        return Failure(
            "onvoldoende geheugen voor de lijst; de woordbestanden zijn niet geschreven");
    }
    if (!report.ok)
        return Failure(report.error);
    std::string summary = FormatImportSummary(report);
    if (lexicon != nullptr) {
        const CountsReport counted =
            MakeCountFile(*lexicon, line.positionals[1], line.Has("fold-accents"));
        if (!counted.ok) {
            std::fwrite(summary.data(), 1, summary.size(), streams.out);
            return Failure("de woordbestanden zijn geschreven, de tellingen niet: " +
                           counted.error);
        }
        summary += FormatCountsSummary(counted, line.positionals[1]);
    }
    errno = 0;
    const bool written =
        std::fwrite(summary.data(), 1, summary.size(), streams.out) == summary.size() &&
        std::fflush(streams.out) == 0 && std::ferror(streams.out) == 0;
    return written ? kExitOk : WriteFailed(errno);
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
    const std::optional<CountTable> counts = LoadCounts(line, base);
    errno = 0;
    return ListAnagrams(request, base, counts ? &*counts : nullptr, streams.out, streams.err)
               ? kExitOk
               : WriteFailed(errno);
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
    errno = 0;
    return ListHiddenWords(request, base, streams.out, streams.err) ? kExitOk : WriteFailed(errno);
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
        {"search", kSearch},     {"within", kWithin}, {"sort", kSort},     {"import", kImport},
        {"anagrams", kAnagrams}, {"hidden", kHidden}, {"counts", kCounts}, {"clues", kClues},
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
        case kCounts:
            return Counts(line);
        case kHidden:
            return Hidden(line);
        case kClues:
            return Clues(line);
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
