#pragma once

#include "services/returns/Gstr2Result.h"
#include "services/returns/ReturnResultState.h"

namespace qv {

// The GSTR-2 screen's state: the inward supplies and input tax credit of the chosen days.
class Gstr2ScreenState : public ReturnResultState<Gstr2Result> {
public:
    using ReturnResultState::ReturnResultState;

    std::string name() const override { return "GSTR-2"; }
    std::string title() const override { return "Purchase\n(ITC Report)"; }
    std::string prompt() const override { return "Generate report"; }
    // Any length of period; only its order is checked.
    std::string refusal() const override;
    std::vector<ReturnCard> cards() const override;
    std::filesystem::path exportWorkbook(const std::filesystem::path& folder,
                                         const ReturnSheets::Progress& progress) const override;

protected:
    void compute(const std::string& fyId) override;
};

}  // namespace qv
