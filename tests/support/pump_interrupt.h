// SPDX-License-Identifier: GPL-3.0-or-later
// "&Onderbreek" pressed while a search runs: the in-memory window presses it
// from inside its pump, where a click queued in the window would reach the
// session, at the pump-th pump. It records whether the session was
// searching then, which the interrupt needs.
#pragma once

#include "scan/search_session.h"
#include "services/memory_window_services.h"

namespace lexikorn::testing {

class InterruptFromPump {
  public:
    // Takes over window.onPump; both outlive this object.
    explicit InterruptFromPump(MemoryWindowServices& window, SearchSession& session, int pump = 1) {
        window.onPump = [this, &window, &session, pump] {
            if (window.pumpCount != pump)
                return;
            pressed = true;
            searchingThen = session.IsSearching();
            session.OnInterrupt();
        };
    }
    InterruptFromPump(const InterruptFromPump&) = delete;
    InterruptFromPump& operator=(const InterruptFromPump&) = delete;

    bool Pressed() const { return pressed; }
    // With Pressed(): the session was inside a search when it was pressed.
    bool SearchingThen() const { return searchingThen; }

  private:
    bool pressed = false;
    bool searchingThen = false;
};

}  // namespace lexikorn::testing
