// SPDX-License-Identifier: GPL-3.0-or-later
// What the scan benchmarks share: a result list that only counts its lines,
// and a whole "&Ga zoeken" set up the way every one of them measures it.
//
// The list keeps nothing, so a benchmark measures the engine and not the
// keeping of lines; the session keeps no results for "Vorige" and lists the
// lines with IJ too, and the search ticks every length and has no maximum.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/search_request.h"
#include "scan/search_session.h"
#include "services/window_services.h"

namespace lexikorn {

class CountingWindow : public WindowServices {
  public:
    void AppendLine(std::string_view) override { ++count; }
    void ClearLines() override { count = 0; }
    int LineCount() const override { return count; }
    std::string LineText(int) const override { return {}; }
    void DeleteFirstLines(int) override {}
    std::vector<int> SelectedIndices() const override { return {}; }
    int FindHistoryPrefix(std::string_view) const override { return 0; }
    void AddHistory(std::string_view) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetTitle(std::string_view) override {}
    void ShowMessage(std::string_view, std::string_view, MessageIcon) override {}
    void PumpMessages() override {}

    int count = 0;  // the status line included
};

// A session that keeps no results for "Vorige".
inline constexpr ScanConfig kMeasuringScans{.keepSavedResults = false};

// "&Ga zoeken" for `pattern` of `type` over every length of the set at
// `base`, without a maximum, leaving no line out.
inline SearchSettings WholeScanOptions(SearchType type, const char* pattern,
                                       const std::string& base) {
    SearchSettings options;
    options.base = base;
    options.ijAsOneLetter = false;
    options.patternText = pattern;
    options.type = type;
    options.maxResults = INT_MAX;
    options.lengthSelected.fill(true);
    return options;
}

}  // namespace lexikorn
