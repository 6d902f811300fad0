#pragma once

#include "services/returns/Gstr2Result.h"
#include "services/returns/ReturnResultState.h"

namespace qv {

// The GSTR-2 screen's state: the inward supplies and input tax credit of the chosen days.
class Gstr2ScreenState : public ReturnResultState<Gstr2Result> {
public:
    using ReturnResultState::ReturnResultState;

    std::string title() const override { return "GSTR-2"; }
    std::vector<ReturnCard> cards() const override;
    std::filesystem::path exportWorkbook(const std::filesystem::path& folder,
                                         const ReturnSheets::Progress& progress) const override;

protected:
    void compute(const std::string& fyId) override;
};

}  // namespace qv
