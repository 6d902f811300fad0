#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A GST rate category. Records keep the category by its code (`gst_category`) next to the rate
// (`gst_rate`, hundredths of a percent).
class GstRate {
public:
    enum Value : std::uint8_t { nilRated, exempt, gst025, gst3, gst5, gst12, gst18, gst28, gst40, nonGst };

    constexpr GstRate(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    int index() const { return value_; }
    std::string_view name() const;
    std::string_view code() const;
    std::string_view label() const;
    // Hundredths of a percent: 1800 is 18 %.
    int rate() const;
    // "GstRate.gst18"
    std::string toString() const;

    static const std::vector<GstRate>& values();
    // Case-insensitive, untrimmed; first in table order.
    static std::optional<GstRate> fromLabel(std::string_view text);
    static std::optional<GstRate> fromCode(std::string_view text);
    // First in table order, so 0 gives nilRated; nothing for a rate outside the table.
    static std::optional<GstRate> fromRate(std::int64_t rate);

private:
    Value value_;
};

std::ostream& operator<<(std::ostream& out, GstRate value);

}  // namespace qv
