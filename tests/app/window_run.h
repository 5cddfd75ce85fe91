// SPDX-License-Identifier: GPL-3.0-or-later
// A window on word-file sets of its own, for the tests of what the window
// keeps between starts and what it tells of its state.
#pragma once

#include <memory>

#include <QAbstractButton>
#include <QComboBox>
#include <QString>

#include "fixture.h"
#include "recording_prompts.h"
#include "word_search_dlg.h"

namespace lexikorn::testing {

// A folder with a word-file set ("ned" and "eng"), its settings file and
// the state file the window keeps.
struct Home {
    Home() {
        WriteWordFileSet(dir.File("NED"), {{4, {"HUIS", "BOOM"}}, {5, {"KAMER"}}});
        WriteWordFileSet(dir.File("ENG"), {{4, {"TREE"}}});
        WriteBytes(dir.Path() / "lexikorn.ini",
                   "[bestand]\nned=" + dir.File("NED") + "\neng=" + dir.File("ENG") + "\n");
    }
    QString StatePath() const { return QString::fromStdString(dir.File("config/window.ini")); }

    TempDir dir;
};

// One run of the window in `home`, shown.
struct Run {
    explicit Run(const Home& home) {
        dlg = std::make_unique<lexikorn::CWordSearchDlg>(prompts);
        dlg->SetSettingsPath(QString::fromStdString(home.dir.File("lexikorn.ini")));
        dlg->SetStatePath(home.StatePath());
        dlg->show();
    }
    template <typename T = QAbstractButton>
    T* Get(const QString& name) const {
        T* widget = dlg->findChild<T*>(name);
        if (widget == nullptr)
            qFatal("control %s missing", qPrintable(name));
        return widget;
    }
    void Search(const QString& pattern) {
        Get<QComboBox>("1101")->setEditText(pattern);
        Get("1100")->click();
    }

    RecordingPrompts prompts;
    std::unique_ptr<lexikorn::CWordSearchDlg> dlg;
};

}  // namespace lexikorn::testing
