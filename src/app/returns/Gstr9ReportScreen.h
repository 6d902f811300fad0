#pragma once

#include "app/returns/ReturnScreen.h"
#include "domain/Company.h"

namespace qv {

// The GSTR-9 return screen of the company: the annual return of a chosen financial year.
class Gstr9ReportScreen : public ReturnScreen {
    Q_OBJECT
public:
    explicit Gstr9ReportScreen(const Company& company, QWidget* parent = nullptr);
};

}  // namespace qv
