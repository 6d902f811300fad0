/*
 * Supplies the shared return screen with a GSTR-2 state, given the current time and the common
 * money format.
 */
#include "app/returns/Gstr2ReportScreen.h"

#include "app/returns/ReturnMoney.h"
#include "base/Clock.h"
#include "services/returns/Gstr2ScreenState.h"

namespace qv {

Gstr2ReportScreen::Gstr2ReportScreen(const Company& company, QWidget* parent)
    : ReturnScreen(std::make_unique<Gstr2ScreenState>(company, Clock::now(), ReturnMoney::format), parent) {}

}  // namespace qv
