#pragma once

#include "base/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct BroughtForward;

// The ledger screen's choices apart from its widgets: which queries it pages through, the search
// in force, the selected account and how rows read.
class LedgerState {
public:
    static constexpr int kAccountPageSize = 20;
    static constexpr int kLedgerPageSize = 10;
    static constexpr int kSearchDebounceMs = 400;

    using Page = std::function<std::vector<Json>(std::int64_t offset)>;

    LedgerState(bool receivable, std::string companyId, std::string fyId);

    // The account query for the search in force; it owns its arguments (it runs on a worker).
    Page accountsPage() const;
    // The ledger query of the selected account; nothing without a selection.
    Page ledgerPage() const;

    // The search that a settled text asks for: nothing when, trimmed, it is the one in force.
    std::optional<std::string> settleSearch(const std::string& text);
    const std::string& search() const { return search_; }

    // Selects the account; false (nothing to reload) when it is already the selected one.
    bool select(const Json& account);
    void clearSelection() { selected_.reset(); }
    const std::optional<Json>& selected() const { return selected_; }
    bool isSelected(const Json& account) const;

    bool receivable() const { return receivable_; }
    std::string accountName(const Json& account) const;
    static std::int64_t amountOf(const Json& row, const char* key);
    // A text column, empty when absent or not text.
    static std::string textOf(const Json& row, const char* key);
    // The voucher day as yyyy-MM-dd; today when the value is not a time.
    static std::string ledgerDate(const Json& row);

    // A ledger's first page opens with what earlier years leave on the account, when anything.
    static void openWithBroughtForward(const BroughtForward& carried, std::vector<Json>& rows);

private:
    bool receivable_;
    std::string companyId_;
    std::string fyId_;
    std::string search_;
    std::optional<Json> selected_;
};

}  // namespace qv
