#pragma once

#include "base/Json.h"
#include "domain/TransactionType.h"
#include "domain/TransactionView.h"
#include "services/lists/PageFetch.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// The voucher list of the payments screen apart from its widgets: the filters in force, the page
// query they make, and how a voucher reads (amount, title, colour) and adds to the totals.
class TransactionListState {
public:
    static constexpr int kPageSize = 10;
    static constexpr int kSearchDebounceMs = 300;

    // Payments received, payments made and expenses among the loaded vouchers: the sums of their
    // credits. They grow as pages load and start again at every reload. A sum that cannot be
    // added up leaves every figure 0 and says why in `error`, so no wrapped figure is shown.
    struct Totals {
        std::int64_t received = 0;
        std::int64_t paid = 0;
        std::int64_t expenses = 0;
        std::string error{};
        bool operator==(const Totals&) const = default;
    };

    // How a voucher of a type is coloured: its own colour for the three kinds the screen records.
    enum class Tone { received, paid, expense, other };

    // From the first day of the month of `nowMs` to its day, every type, no search.
    TransactionListState(std::string companyId, std::int64_t nowMs);

    // The type drop-down: "All" (no type), then every type in its declared order by label.
    static std::vector<std::pair<QString, std::optional<TransactionType>>> typeChoices();

    void setSearch(const QString& text);  // matched against voucher numbers, trimmed
    void setType(std::optional<TransactionType> type) { type_ = type; }
    // A picked day (any instant of it).
    void setFromDay(std::int64_t ms);
    void setToDay(std::int64_t ms);

    const std::string& search() const { return search_; }
    std::optional<TransactionType> type() const { return type_; }
    std::int64_t fromDay() const { return fromDay_; }
    std::int64_t toDay() const { return toDay_; }
    // Whole local days: 00:00:00.000 of the From day through 23:59:59.999 of the To day. A From
    // day after the To day simply matches nothing.
    std::int64_t startBound() const;
    std::int64_t endBound() const;

    // The pages of the filters in force for the year `fyId` (fails when none is selected), newest
    // first; each page goes on from the last voucher of the one before, so a deep page costs what
    // the first costs. It owns its arguments (it runs on a worker).
    PageFetch page(const std::optional<std::string>& fyId) const;

    static Json toRow(const TransactionView& view);
    static TransactionView fromRow(const Json& row);

    static Totals totalsOf(const std::vector<Json>& rows);
    // The largest leg: each leg counts its debit when that is at least a paisa, else its credit.
    static std::int64_t voucherAmount(const TransactionView& view);
    static Tone toneOf(const std::string& typeCode);
    // "RV/0001 (PAYMENT_RECEIVED)".
    static QString title(const TransactionView& view);
    // "Party: <name>   Date: <date>"; the party part only when it has a name.
    static QString details(const TransactionView& view);
    // "Desc: <text>", empty without a description.
    static QString descriptionLine(const TransactionView& view);
    // A day in the configured date format (ui_date_format).
    static QString formatDate(std::int64_t ms);

private:
    std::string companyId_;
    std::string search_;
    std::optional<TransactionType> type_;
    std::int64_t fromDay_ = 0;
    std::int64_t toDay_ = 0;
};

}  // namespace qv
