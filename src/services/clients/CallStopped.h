#pragma once

#include "base/AppError.h"

namespace qv {

// A call was stopped before it was sent: whoever asked for it no longer wants the answer.
class CallStopped : public AppError {
public:
    CallStopped() : AppError("Stopped before the call was sent") {}
};

}  // namespace qv
