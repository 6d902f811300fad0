#pragma once

#include "services/returns/Gstr9Result.h"
#include "services/returns/ReturnResultState.h"
#include "services/returns/ReturnTree.h"

#include <string>
#include <utility>
#include <vector>

namespace qv {

// The GSTR-9 screen's state: the annual return of the chosen financial year.
class Gstr9ScreenState : public ReturnResultState<Gstr9Result> {
public:
    using ReturnResultState::ReturnResultState;

    std::string name() const override { return "GSTR-9"; }
    std::string title() const override { return "GSTR-9 (Annual Return)"; }
    std::string prompt() const override {
        return "Select Financial Year and click Generate.\nGSTR-9 is annual consolidated return.";
    }
    std::string savedText(const std::string& path) const override { return "GSTR-9 Excel saved: " + path; }
    // The six parts as named, nested figures, under their titles.
    std::vector<std::pair<std::string, ReturnTree>> parts() const;
    bool byYear() const override { return true; }
    std::vector<ReturnCard> cards() const override;
    std::filesystem::path exportWorkbook(const std::filesystem::path& folder,
                                         const ReturnSheets::Progress& progress) const override;

protected:
    void compute(const std::string& fyId) override;
};

}  // namespace qv
