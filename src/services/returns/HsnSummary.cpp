#include "services/returns/HsnSummary.h"

#include "domain/CheckedMoney.h"

#include <algorithm>
#include <tuple>

namespace qv {

HsnEntry& HsnSummary::entryFor(const std::string& code, const std::string& unit) {
    // Codes and unit labels are printable text: the NUL between them keeps "12" + "3Box" apart
    // from "123" + "Box".
    key_.assign(code).push_back('\0');
    key_.append(unit);
    const auto [found, added] = byCodeAndUnit_.try_emplace(key_, entries_.size());
    if (added) entries_.push_back({code, unit, Decimal(), {}});
    return entries_[found->second];
}

void HsnSummary::add(const ReturnDocument& doc) {
    for (const ReturnDocumentLine& line : doc.lines) {
        const bool coded = line.hsn && !line.hsn->empty();
        // Uncoded lines of every unit share one entry, so it names no unit.
        if (!coded && !uncoded_) uncoded_ = HsnEntry{"", "", Decimal(), {}};
        if (!coded) ++uncodedLines_;
        HsnEntry& entry = coded ? entryFor(*line.hsn, line.unit) : *uncoded_;
        // A quantity that is not a number adds nothing, the amounts of its line still count.
        if (const auto quantity = Decimal::parse(line.quantity)) {
            if (doc.sign < 0) {
                entry.quantity -= *quantity;
            } else {
                entry.quantity += *quantity;
            }
        }
        const auto signed_ = [&doc](std::int64_t paise) { return CheckedMoney::multiply(doc.sign, paise); };
        entry.figures += TaxFigures{signed_(line.taxable), signed_(line.cgst), signed_(line.sgst), signed_(line.igst),
                                    signed_(line.cess)};
    }
}

void HsnSummary::add(const HsnEntry& other) {
    HsnEntry& entry = entryFor(other.hsn, other.unit);
    entry.quantity += other.quantity;
    entry.figures += other.figures;
}

std::vector<HsnEntry> HsnSummary::take() {
    std::sort(entries_.begin(), entries_.end(), [](const HsnEntry& a, const HsnEntry& b) {
        return std::tie(a.hsn, a.unit) < std::tie(b.hsn, b.unit);
    });
    byCodeAndUnit_.clear();
    std::vector<HsnEntry> rows = std::move(entries_);
    entries_.clear();
    return rows;
}

}  // namespace qv
