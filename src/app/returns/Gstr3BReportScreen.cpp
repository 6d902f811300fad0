/*
 * Supplies the shared return screen with a GSTR-3B state, given the current time and the common
 * money format.
 */
#include "app/returns/Gstr3BReportScreen.h"

#include "app/returns/ReturnMoney.h"
#include "base/Clock.h"
#include "services/returns/Gstr3BScreenState.h"

namespace qv {

Gstr3BReportScreen::Gstr3BReportScreen(const Company& company, QWidget* parent)
    : ReturnScreen(std::make_unique<Gstr3BScreenState>(company, Clock::now(), ReturnMoney::format), parent) {}

}  // namespace qv
