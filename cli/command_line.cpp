// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <charconv>
#include <system_error>

#include "pattern/search_request.h"

namespace lexikorn {

// Succeeds when the digits run to the end of the text, so "12x", " 12" and "+12" give nothing,
// while "-3" is read as a negative number. A value too large for long long also gives nothing,
// through the error code.
std::optional<long long> ParseWholeNumber(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Index n of the result stands for length n. For "4,10-12" the first round ticks 4 and the second
// ticks 10, 11 and 12; overlapping items do no harm.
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
        // The bounds must hold before the loop below indexes the array. "5,", "5-" and "-5" fail
        // here too, because the empty part is no number.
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

namespace {

const OptionSpec* FindOption(std::span<const OptionSpec> options, std::string_view name) {
    for (const auto& candidate : options) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

}  // namespace

std::optional<Fault> ParseCommandLine(const std::vector<std::string>& args,
                                      std::span<const OptionSpec> options,
                                      std::span<const OptionSpec> otherOptions,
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
        const OptionSpec* option = FindOption(options, name);
        if (option == nullptr) {
            if (FindOption(otherOptions, name) == nullptr)
                return Fault{"onbekende optie --" + std::string(name)};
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

std::optional<Fault> ReadTimeLimit(const CommandLine& line, int& seconds) {
    return ReadNumber(line, "time-limit", 1, 24 * 3600, seconds);
}

void SayTimeLimitReached(std::FILE* err, int seconds) {
    std::fprintf(err,
                 "lexikorn-cli: na %d s afgebroken (--time-limit); er kunnen meer regels zijn\n",
                 seconds);
}

std::optional<Fault> ReadNumber(const CommandLine& line, std::string_view name, long long low,
                                long long high, int& value) {
    const std::string* text = line.Get(name);
    if (text == nullptr)
        return std::nullopt;
    const auto number = ParseWholeNumber(*text);
    if (!number || *number < low || *number > high) {
        return Fault{"--" + std::string(name) + " verwacht een heel getal van " +
                     std::to_string(low) + " tot " + std::to_string(high) + ", niet: " + *text};
    }
    // Reached only after the range check, so `value` keeps the caller's default when the option is
    // absent or faulty.
    value = static_cast<int>(*number);
    return std::nullopt;
}

}  // namespace lexikorn
