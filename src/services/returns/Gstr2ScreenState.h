#pragma once

#include "services/returns/Gstr2Result.h"
#include "services/returns/ReturnScreenState.h"

#include <optional>

namespace qv {

// The GSTR-2 screen's state: the inward supplies and input tax credit of the chosen days.
class Gstr2ScreenState : public ReturnScreenState {
public:
    using ReturnScreenState::ReturnScreenState;

    std::string title() const override { return "GSTR-2"; }
    bool hasResult() const override { return result_.has_value(); }
    std::vector<ReturnCard> cards() const override;
    std::vector<std::string> problems() const override;
    std::filesystem::path exportWorkbook(const std::filesystem::path& folder,
                                         const ReturnSheets::Progress& progress) const override;

protected:
    void compute(const std::string& fyId) override;

private:
    std::optional<Gstr2Result> result_;
};

}  // namespace qv
