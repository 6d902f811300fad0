#pragma once

#include "services/returns/Gstr9Result.h"
#include "services/returns/ReturnResultState.h"

namespace qv {

// The GSTR-9 screen's state: the annual return of the chosen financial year.
class Gstr9ScreenState : public ReturnResultState<Gstr9Result> {
public:
    using ReturnResultState::ReturnResultState;

    std::string title() const override { return "GSTR-9"; }
    bool byYear() const override { return true; }
    std::vector<ReturnCard> cards() const override;
    std::filesystem::path exportWorkbook(const std::filesystem::path& folder,
                                         const ReturnSheets::Progress& progress) const override;

protected:
    void compute(const std::string& fyId) override;
};

}  // namespace qv
