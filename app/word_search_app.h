// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: offers the Tip of the Day, then runs the main dialog
// modally; the program ends when that dialog closes.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QCoreApplication;

#include "prompts.h"

namespace lexikorn {

// The application profile (the tip's state): "lexikorn/profile.ini" under
// $XDG_CONFIG_HOME, else under ~/.config. Read afresh on every call. The
// user's settings file "lexikorn.ini" may lie in the same folder: the two are
// different files, and the program writes only the profile.
QString ApplicationProfilePath();

// Earlier versions kept the profile as "lexikorn/lexikorn.ini", the name the
// user's settings file now has. Renames such a file (a "Tip" section and no
// "bestand") to the profile's name, unless a profile exists already.
void MoveOldProfile();

// The files the window reads, found as file_locations.h describes: the
// settings files beside the program, the user's and the system's, in that
// order of weight; the tips in the current directory first, then beside the
// program; the help document beside the program first.
QStringList SettingsFilePaths();
QString TipsFilePath();
QString HelpDocumentPath();

// Loads Qt's own Dutch texts for the standard dialogs and buttons (Openen,
// Annuleren, ...) into `application`. False when the translation is not
// installed; the dialogs then speak English.
bool InstallDutchTranslation(QCoreApplication& application);

// Registers the program's pictures (":/lexikorn/..."); safe to call often.
void EnsureResources();

// The window icon in all its sizes, from the program's resources.
QIcon ApplicationIcon();

// False when one of `arguments` (the program name first, then its
// arguments) is the switch "Embedding" or "Automation" after "/" or "-", in
// any letter case. Every other argument is ignored.
bool ShowSplash(const QStringList& arguments);

class CWordSearchApp {
  public:
    // Messages of the tip and the main dialog go through the real Qt dialogs.
    CWordSearchApp();
    // Messages go through `prompts` (tests).
    explicit CWordSearchApp(Prompts& prompts);

    CWordSearchApp(const CWordSearchApp&) = delete;
    CWordSearchApp& operator=(const CWordSearchApp&) = delete;

    // Offers the tip, runs the main dialog until it closes. Always false: there
    // is nothing left to run afterwards.
    bool InitInstance(const QStringList& arguments);

    // Unless a switch says otherwise: reads the tip state (moving the stored
    // position on by one tip), shows the tip dialog when it is turned on,
    // and stores the position again.
    void ShowTipAtStart(const QStringList& arguments);

  private:
    QtPrompts qtPrompts;
    Prompts& prompts;
};

}  // namespace lexikorn
