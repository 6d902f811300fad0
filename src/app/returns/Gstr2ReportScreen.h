#pragma once

#include "app/returns/ReturnScreen.h"
#include "domain/Company.h"

namespace qv {

// The GSTR-2 return screen of the company: inward supplies and input tax credit.
class Gstr2ReportScreen : public ReturnScreen {
    Q_OBJECT
public:
    explicit Gstr2ReportScreen(const Company& company, QWidget* parent = nullptr);
};

}  // namespace qv
