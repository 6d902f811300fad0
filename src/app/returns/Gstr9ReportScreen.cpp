#include "app/returns/Gstr9ReportScreen.h"

#include "app/returns/ReturnMoney.h"
#include "base/Clock.h"
#include "services/returns/Gstr9ScreenState.h"

namespace qv {

Gstr9ReportScreen::Gstr9ReportScreen(const Company& company, QWidget* parent)
    : ReturnScreen(std::make_unique<Gstr9ScreenState>(company, Clock::now(), ReturnMoney::format), parent) {}

}  // namespace qv
