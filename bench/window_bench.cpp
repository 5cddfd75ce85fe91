// SPDX-License-Identifier: GPL-3.0-or-later
// How long "&Ga zoeken" takes to show 15000 lines in the window's list, on
// the offscreen platform: from the command until the window has painted.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include "prompts.h"
#include "recording_prompts.h"
#include "word_search_dlg.h"

namespace lexikorn {
namespace {

void FillList(benchmark::State& state, std::string base, const char* pattern) {
    testing::RecordingPrompts prompts;  // answers every question at once
    CWordSearchDlg dialog(prompts);
    dialog.SetSettingsPath(QStringLiteral("/nonexistent/lexikorn.ini"));
    dialog.show();
    QApplication::processEvents();
    dialog.Session().SetBase(base);

    auto* patternBox = dialog.findChild<QComboBox*>(QStringLiteral("1101"));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("1105"));
    auto* max15000 = dialog.findChild<QAbstractButton*>(QStringLiteral("1137"));
    auto* sequence = dialog.findChild<QAbstractButton*>(QStringLiteral("1029"));
    if (!patternBox || !list || !max15000 || !sequence) {
        state.SkipWithError("controls 1101, 1105, 1137 or 1029 not found");
        return;
    }
    patternBox->setEditText(QString::fromLatin1(pattern));
    max15000->setChecked(true);
    sequence->setChecked(true);
    for (int id = 1000; id <= 1028; ++id) {
        if (auto* box = dialog.findChild<QAbstractButton*>(QString::number(id))) {
            if (box->isCheckable())
                box->setChecked(true);
        }
    }

    int lines = 0;
    for (auto _ : state) {
        dialog.OnSearch();
        dialog.repaint();
        QApplication::processEvents();
        lines = list->count();
    }
    state.counters["lines"] = lines;
    if (lines != 15001)
        state.SkipWithError("the search did not fill 15000 lines");
}

}  // namespace

std::shared_ptr<void> StartWindowPlatform(int& argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return std::make_shared<QApplication>(argc, argv);
}

void RegisterWindowBenchmarks(const std::string& base) {
    // Every word fits "?*": the list fills from the first files.
    benchmark::RegisterBenchmark("Window/Fill15000/?*", FillList, base, "?*")
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    // Only words ending in E: the list fills while most lines are passed over.
    benchmark::RegisterBenchmark("Window/Fill15000/*E", FillList, base, "*E")
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
}

}  // namespace lexikorn
