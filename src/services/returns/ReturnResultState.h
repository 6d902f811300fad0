#pragma once

#include "services/returns/ReturnScreenState.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// A return screen's state that keeps the last result of one return kind.
template <class Result>
class ReturnResultState : public ReturnScreenState {
public:
    using ReturnScreenState::ReturnScreenState;

    bool hasResult() const override { return result_.has_value(); }
    std::vector<std::string> problems() const override { return result_ ? result_->problems : std::vector<std::string>{}; }
    const std::optional<Result>& result() const { return result_; }

protected:
    std::optional<Result> result_;
};

}  // namespace qv
