#pragma once

#include "app/common/ManualRunScreen.h"

namespace qv {

// When the company was last brought up to date from the server, and "Sync Now" to push and pull
// at once.
class SyncScreen : public ManualRunScreen {
    Q_OBJECT
public:
    explicit SyncScreen(const Company& company, QWidget* parent = nullptr);

    static const ManualRunState::Texts& texts();
};

}  // namespace qv
