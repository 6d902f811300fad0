#pragma once

#include "services/returns/Gstr1Result.h"
#include "services/returns/ReturnResultState.h"

namespace qv {

// The GSTR-1 screen's state: the outward-supplies return of the chosen days, its workbook and
// its portal JSON.
class Gstr1ScreenState : public ReturnResultState<Gstr1Result> {
public:
    using ReturnResultState::ReturnResultState;

    std::string name() const override { return "GSTR-1"; }
    std::vector<ReturnCard> cards() const override;
    std::filesystem::path exportWorkbook(const std::filesystem::path& folder,
                                         const ReturnSheets::Progress& progress) const override;

    // The portal file's text for the last result; fails (AppError) when the company has no GSTIN.
    std::string portalJson() const;
    // The name the portal file of the last result is saved under.
    std::string portalJsonFileName() const;

protected:
    void compute(const std::string& fyId) override;
};

}  // namespace qv
