#pragma once

#include "app/common/ManualRunScreen.h"

#include <string>

namespace qv {

// When the company's changes last reached the server, and "Backup Now" to push the pending ones.
// The status line counts the rows not synced and the changes waiting as the sync screen does, so
// the two never disagree.
class BackupScreen : public ManualRunScreen {
    Q_OBJECT
public:
    explicit BackupScreen(const Company& company, QWidget* parent = nullptr);

    static const ManualRunState::Texts& texts();

protected:
    void lastReloaded() override;

private:
    std::string companyId_;
};

}  // namespace qv
