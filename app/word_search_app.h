// The application object: offers the Tip of the Day, then runs the main dialog
// modally; the program ends when that dialog closes.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include "prompts.h"

namespace lexikorn {

// The application profile (the tip's state): "lexikorn/lexikorn.ini" under
// $XDG_CONFIG_HOME, else under ~/.config. Read afresh on every call.
QString ApplicationProfilePath();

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
