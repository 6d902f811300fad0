#pragma once

#include "app/returns/ReturnScreen.h"
#include "domain/Company.h"

#include <vector>

class QLabel;
class QScrollArea;

namespace qv {

class ExpandableTile;
class Gstr9ScreenState;

// The GSTR-9 return screen of the company: the annual return of a chosen financial year, its
// parts as expandable tiles of their nested figures under a reminder of what to check first.
class Gstr9ReportScreen : public ReturnScreen {
    Q_OBJECT
public:
    explicit Gstr9ReportScreen(const Company& company, QWidget* parent = nullptr);

    QLabel* reminder() const { return reminder_; }
    // The six parts' tiles, in order.
    const std::vector<ExpandableTile*>& parts() const { return parts_; }

protected:
    void showSections() override;

private:
    QScrollArea* view_ = nullptr;
    QLabel* reminder_ = nullptr;
    std::vector<ExpandableTile*> parts_;

    Gstr9ScreenState& gstr9();
};

}  // namespace qv
