/*
 * Holds the GST rate categories in one constant table and answers from it in both directions. A
 * category finds its texts and rate by using its number as the row index, while a code, label or
 * rate is turned back into a category by a search from the top. Both rest on the rows standing in
 * enumerator order, which is checked at compile time.
 */
#include "domain/GstRate.h"

#include <array>
#include <ostream>

#include "domain/EnumTable.h"
#include "domain/TextUtil.h"

namespace qv {

namespace {

struct GstRateRow {
    GstRate::Value value;
    std::string_view name;
    std::string_view code;
    std::string_view label;
    int rate;
};

constexpr std::array<GstRateRow, 10> kGstRateRows{{
    {GstRate::nilRated, "nilRated", "NIL", "Nil Rated", 0},
    {GstRate::exempt, "exempt", "EXEMPT", "Exempt", 0},
    // 0.25 % in hundredths of a percent; the older table's 250 would tax at 2.5 %.
    {GstRate::gst025, "gst025", "GST_0_25", "GST-0.25%", 25},
    {GstRate::gst3, "gst3", "GST_3", "GST-3%", 300},
    {GstRate::gst5, "gst5", "GST_5", "GST-5%", 500},
    {GstRate::gst12, "gst12", "GST_12", "GST-12%", 1200},
    {GstRate::gst18, "gst18", "GST_18", "GST-18%", 1800},
    {GstRate::gst28, "gst28", "GST_28", "GST-28%", 2800},
    {GstRate::gst40, "gst40", "GST_40", "GST-40%", 4000},
    {GstRate::nonGst, "nonGst", "NON_GST", "Non-GST", 0},
}};
// rowOf indexes without a search, so a row out of place would give a category another one's rate.
// A row left out fails here too, since the zero-filled last element then carries value 0 at index
// 9.
static_assert(EnumTable::inDeclarationOrder(kGstRateRows));

const GstRateRow& rowOf(GstRate value) { return kGstRateRows[value.index()]; }

}  // namespace

std::string_view GstRate::name() const { return rowOf(*this).name; }
std::string_view GstRate::code() const { return rowOf(*this).code; }
std::string_view GstRate::label() const { return rowOf(*this).label; }
int GstRate::rate() const { return rowOf(*this).rate; }
std::string GstRate::toString() const { return EnumTable::qualifiedName("GstRate", name()); }

const std::vector<GstRate>& GstRate::values() {
    static const std::vector<GstRate> all = EnumTable::allValues<GstRate>(kGstRateRows);
    return all;
}

std::optional<GstRate> GstRate::fromLabel(std::string_view text) {
    return EnumTable::firstMatch<GstRate>(
        kGstRateRows, [&](const GstRateRow& row) { return TextUtil::equalsIgnoreCase(row.label, text); });
}

std::optional<GstRate> GstRate::fromCode(std::string_view text) {
    return EnumTable::firstMatch<GstRate>(
        kGstRateRows, [&](const GstRateRow& row) { return TextUtil::equalsIgnoreCase(row.code, text); });
}

// Three rows have rate 0, so a rate does not lead back to each category: exempt has rate 0, but 0
// gives nilRated. Keep the code where that difference matters.
std::optional<GstRate> GstRate::fromRate(std::int64_t rate) {
    return EnumTable::firstMatch<GstRate>(kGstRateRows, [&](const GstRateRow& row) { return row.rate == rate; });
}

std::ostream& operator<<(std::ostream& out, GstRate value) { return out << value.toString(); }

}  // namespace qv
