#pragma once

#include "services/returns/Gstr9Result.h"
#include "services/returns/ReturnScreenState.h"

#include <optional>

namespace qv {

// The GSTR-9 screen's state: the annual return of the chosen financial year.
class Gstr9ScreenState : public ReturnScreenState {
public:
    using ReturnScreenState::ReturnScreenState;

    std::string title() const override { return "GSTR-9"; }
    bool byYear() const override { return true; }
    bool hasResult() const override { return result_.has_value(); }
    std::vector<ReturnCard> cards() const override;
    std::vector<std::string> problems() const override;
    std::filesystem::path exportWorkbook(const std::filesystem::path& folder,
                                         const ReturnSheets::Progress& progress) const override;

protected:
    void compute(const std::string& fyId) override;

private:
    std::optional<Gstr9Result> result_;
};

}  // namespace qv
