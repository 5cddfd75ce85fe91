// SPDX-License-Identifier: GPL-3.0-or-later
// The window's multi-word anagrams, on the offscreen platform:
//
//   Window/AnagramWords/First100/<phrase>  "&Ga zoeken" with "Anagram in
//                                          woorden" at 4 and the maximum at
//                                          100, until the list is painted:
//                                          the time to the first 100 lines
//   Window/AnagramWords/Interrupt/<phrase> a long walk (6 words, maximum
//                                          15000) with "&Onderbreek" pressed
//                                          after 300 ms: the longest the
//                                          window waited between two looks at
//                                          its input (gap_ms), and from the
//                                          press to the search's end (stop_ms)
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "recording_prompts.h"
#include "word_search_dlg.h"

namespace lexikorn {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct AnagramWindow {
    explicit AnagramWindow(const std::string& base) : dialog(prompts) {
        dialog.SetSettingsPath(QStringLiteral("/nonexistent/lexikorn.ini"));
        dialog.show();
        QApplication::processEvents();
        dialog.Session().SetBase(base);
        dialog.findChild<QAbstractButton*>(QStringLiteral("1030"))->click();  // Anagram
    }
    void Set(const char* phrase, int words, int maxButton) {
        dialog.findChild<QComboBox*>(QStringLiteral("1101"))
            ->setEditText(QString::fromLatin1(phrase));
        dialog.findChild<QSpinBox*>(QStringLiteral("spinWoorden"))->setValue(words);
        dialog.findChild<QAbstractButton*>(QString::number(maxButton))->click();
    }
    QListWidget* List() { return dialog.findChild<QListWidget*>(QStringLiteral("1105")); }

    testing::RecordingPrompts prompts;
    CWordSearchDlg dialog;
};

void First100(benchmark::State& state, std::string base, const char* phrase) {
    AnagramWindow window(base);
    window.Set(phrase, 4, 1134);  // maximum 100
    int lines = 0;
    for (auto _ : state) {
        window.dialog.OnSearch();
        window.dialog.repaint();
        QApplication::processEvents();
        lines = window.List()->count();
    }
    state.counters["lines"] = lines;
    if (lines != 101)
        state.SkipWithError("the search did not list 100 lines");
}

void Interrupt(benchmark::State& state, std::string base, const char* phrase) {
    AnagramWindow window(base);
    window.Set(phrase, 6, 1137);  // maximum 15000
    auto* stop = window.dialog.findChild<QAbstractButton*>(QStringLiteral("1147"));
    double gap = 0;
    double stopping = 0;
    for (auto _ : state) {
        // A zero timer fires whenever the window looks at its input.
        Clock::time_point last = Clock::now();
        Clock::time_point pressed{};
        const Clock::time_point start = last;
        double longest = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            longest = std::max(longest, Milliseconds(now - last));
            last = now;
            if (pressed == Clock::time_point{} && now - start > std::chrono::milliseconds(300)) {
                pressed = now;
                stop->click();
            }
        });
        look.start(0);
        window.dialog.OnSearch();
        const Clock::time_point ended = Clock::now();
        look.stop();
        if (pressed == Clock::time_point{}) {
            state.SkipWithError("the search ended before the press");
            return;
        }
        gap = longest;
        stopping = Milliseconds(ended - pressed);
    }
    state.counters["gap_ms"] = gap;
    state.counters["stop_ms"] = stopping;
    state.counters["lines"] = window.List()->count();
}

}  // namespace

void RegisterWindowAnagramBenchmarks(const std::string& base) {
    for (const char* phrase : {"KRUISWOORDPUZZEL", "NEDERLANDSE TAAL"}) {
        benchmark::RegisterBenchmark(
            (std::string("Window/AnagramWords/First100/") + phrase).c_str(), First100, base, phrase)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(
            (std::string("Window/AnagramWords/Interrupt/") + phrase).c_str(), Interrupt, base,
            phrase)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
}

}  // namespace lexikorn
