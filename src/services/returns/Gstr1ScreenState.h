#pragma once

#include "base/Json.h"
#include "services/returns/Gstr1Result.h"
#include "services/returns/ReturnScreenState.h"

#include <optional>

namespace qv {

// The GSTR-1 screen's state: the outward-supplies return of the chosen days, its workbook and
// its portal JSON.
class Gstr1ScreenState : public ReturnScreenState {
public:
    using ReturnScreenState::ReturnScreenState;

    std::string title() const override { return "GSTR-1"; }
    bool hasResult() const override { return result_.has_value(); }
    std::vector<ReturnCard> cards() const override;
    std::vector<std::string> problems() const override;
    std::filesystem::path exportWorkbook(const std::filesystem::path& folder,
                                         const ReturnSheets::Progress& progress) const override;

    // The portal file of the last result; fails (AppError) when the company has no GSTIN.
    Json portalJson() const;
    const std::optional<Gstr1Result>& result() const { return result_; }

protected:
    void compute(const std::string& fyId) override;

private:
    std::optional<Gstr1Result> result_;
};

}  // namespace qv
