// SPDX-License-Identifier: GPL-3.0-or-later
// The options that search and within share: the search settings of the
// window's boxes and check boxes, read from the command line.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "scan/search_settings.h"

namespace lexikorn {

// The options of both commands.
std::vector<OptionSpec> SearchSettingOptions();

// Their part of the usage text.
extern const std::string_view kSearchSettingsHelp;

// Reads PATTERN and the search settings into `settings`; the word-file set
// is chosen apart (CommandContext::ChooseBase).
std::optional<Fault> ReadSearchSettings(const CommandLine& line, SearchSettings& settings);

}  // namespace lexikorn
