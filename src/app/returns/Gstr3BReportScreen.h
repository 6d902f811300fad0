#pragma once

#include "app/returns/ReturnScreen.h"
#include "domain/Company.h"

namespace qv {

// The GSTR-3B return screen of the company: the summary return and its set-off.
class Gstr3BReportScreen : public ReturnScreen {
    Q_OBJECT
public:
    explicit Gstr3BReportScreen(const Company& company, QWidget* parent = nullptr);
};

}  // namespace qv
