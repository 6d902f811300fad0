#pragma once

#include "services/returns/Gstr3BResult.h"
#include "services/returns/ReturnScreenState.h"

#include <optional>

namespace qv {

// The GSTR-3B screen's state: the summary return of the chosen days and its set-off.
class Gstr3BScreenState : public ReturnScreenState {
public:
    using ReturnScreenState::ReturnScreenState;

    std::string title() const override { return "GSTR-3B"; }
    bool hasResult() const override { return result_.has_value(); }
    std::vector<ReturnCard> cards() const override;
    std::vector<std::string> problems() const override;
    std::filesystem::path exportWorkbook(const std::filesystem::path& folder,
                                         const ReturnSheets::Progress& progress) const override;

protected:
    void compute(const std::string& fyId) override;

private:
    std::optional<Gstr3BResult> result_;

    ReturnCard heads(const std::string& title, const std::vector<std::pair<std::string, TaxHeads>>& rows) const;
};

}  // namespace qv
