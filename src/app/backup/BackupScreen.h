#pragma once

#include "app/common/ManualRunScreen.h"

namespace qv {

// When the company's changes last reached the server, and "Backup Now" to push the pending ones.
class BackupScreen : public ManualRunScreen {
    Q_OBJECT
public:
    explicit BackupScreen(const Company& company, QWidget* parent = nullptr);

    static const ManualRunState::Texts& texts();
};

}  // namespace qv
