#pragma once

#include "services/returns/Gstr3BResult.h"
#include "services/returns/ReturnResultState.h"

namespace qv {

// The GSTR-3B screen's state: the summary return of the chosen days and its set-off.
class Gstr3BScreenState : public ReturnResultState<Gstr3BResult> {
public:
    using ReturnResultState::ReturnResultState;

    std::string name() const override { return "GSTR-3B"; }
    std::string prompt() const override { return "Generate to view report"; }
    // Any dates are computed: a range that ends before it starts holds no documents.
    std::string refusal() const override { return {}; }
    std::vector<ReturnCard> cards() const override;
    std::filesystem::path exportWorkbook(const std::filesystem::path& folder,
                                         const ReturnSheets::Progress& progress) const override;

protected:
    void compute(const std::string& fyId) override;

private:
    ReturnCard heads(const std::string& title, const std::vector<std::pair<std::string, TaxHeads>>& rows) const;
};

}  // namespace qv
