#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Documents' dates as "dd-MM-yyyy" for a long run of documents in date order: the day of the
// last date asked is kept, so its text is made once per day rather than once per document.
class DocumentDateCache {
public:
    // Valid until the next call.
    std::string_view text(std::int64_t ms);

private:
    std::int64_t dayFrom_ = 1;
    std::int64_t dayTo_ = 0;
    std::string text_;
};

}  // namespace qv
