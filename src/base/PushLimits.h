#pragma once

#include <cstddef>

namespace qv {

// What one push request may hold, known alike to the machines that send pages and to the server
// that reads them: a machine that packed more than the server reads had every push refused whole.
struct PushLimits {
    // The largest request body the server reads from a push; the machines cut their pages below it.
    static constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;
};

}  // namespace qv
