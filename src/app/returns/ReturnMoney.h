#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Amounts on the return screens, in the company's configured currency form.
class ReturnMoney {
public:
    static std::string format(std::int64_t paise);
};

}  // namespace qv
