#pragma once

#include "db/ChangeNotifier.h"

namespace qv {

// Tells whoever shows rows a sync may change (the main window's years, for one) that a sync run
// has ended, whichever started it: the scheduler, a screen, a resume or a company switch.
// Listeners are called on the thread that ran the sync.
class SyncRunNotifier : public ChangeNotifier {
public:
    static SyncRunNotifier& instance();

    void runEnded() const { notifyListeners(); }
};

}  // namespace qv
