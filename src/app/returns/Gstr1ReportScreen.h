#pragma once

#include "app/returns/ReturnScreen.h"
#include "domain/Company.h"

#include <string>

class QDialog;

namespace qv {

class Gstr1ScreenState;

// The GSTR-1 return screen of the company: outward supplies, their workbook and the portal JSON.
class Gstr1ReportScreen : public ReturnScreen {
    Q_OBJECT
public:
    explicit Gstr1ReportScreen(const Company& company, QWidget* parent = nullptr);

    // Runs what "GST JSON" runs: the file's text in a dialog with "Close" and "Save JSON", or,
    // when no file can be made, the reason and no dialog. Returns the dialog while it is open.
    void showPortalJson();
    QDialog* portalJsonDialog() const { return dialog_; }

private:
    QDialog* dialog_ = nullptr;

    Gstr1ScreenState& gstr1();
    void saveJson(const std::string& text);
};

}  // namespace qv
