/*
 * Builds the two paged queries behind a party ledger screen and keeps what they depend on: the
 * receivable or payable side, company, year, search text and selected account. The queries are
 * closures holding copies of those values, so a later search or selection leaves a fetch already
 * handed out as it was, and the caller has to ask for a new one. Rows are JSON, and the readers
 * give a fallback for a column that is missing or of the wrong type.
 */
#include "services/ledger/LedgerState.h"

#include "base/Clock.h"
#include "base/LocalTime.h"
#include "db/reports/MiscRepo.h"
#include "db/years/BroughtForward.h"
#include "domain/TextUtil.h"
#include "services/lists/KeyedPages.h"

#include <algorithm>

namespace qv {

namespace {

std::string ledgerStateText(const Json& row, const char* key) {
    const auto found = row.find(key);
    return found != row.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

LedgerState::LedgerState(bool receivable, std::string companyId, std::string fyId)
    : receivable_(receivable), companyId_(std::move(companyId)), fyId_(std::move(fyId)) {}

LedgerState::Page LedgerState::accountsPage() const {
    return [receivable = receivable_, companyId = companyId_, fyId = fyId_, search = search_](std::int64_t offset) {
        return receivable ? MiscRepo::getCustomerReceivables(companyId, fyId, offset, search)
                          : MiscRepo::getSupplierPayables(companyId, fyId, offset, search);
    };
}

LedgerState::Page LedgerState::ledgerPage() const {
    // The result is then an empty std::function; calling it would throw, so callers test it first.
    if (!selected_) return nullptr;
    // A busy party's ledger runs to thousands of legs; by key, a page deep in it costs what the
    // first one costs.
    return KeyedPages::fetch(
        [receivable = receivable_, companyId = companyId_, fyId = fyId_,
         accountId = ledgerStateText(*selected_, "account_id")](const std::optional<PageKey>& after) {
            std::vector<Json> rows = receivable ? MiscRepo::getCustomerLedger(accountId, companyId, fyId, after)
                                                : MiscRepo::getSupplierLedger(accountId, companyId, fyId, after);
            // Only the first page gets the opening row, and it counts as a row there: 10 legs plus
            // this one make KeyedPages expect the next page at offset 11.
            if (!after) openWithBroughtForward(BroughtForward::ofParty(accountId, companyId, fyId), rows);
            return rows;
        },
        &MiscRepo::ledgerKeyAfter);
}

void LedgerState::openWithBroughtForward(const BroughtForward& carried, std::vector<Json>& rows) {
    // A positive net goes to debit and a negative one to credit, neither below zero: -500 gives
    // debit 0 and credit 500.
    if (carried.net == 0) return;
    // Keyed like a leg at the year's first instant that comes before all of them, so a page that
    // ends on it goes on with the year's first voucher.
    rows.insert(rows.begin(), Json{{"description", BroughtForward::kDescription},
                                   {"transactionDate", carried.date},
                                   {"debit_paise", std::max<std::int64_t>(carried.net, 0)},
                                   {"credit_paise", std::max<std::int64_t>(-carried.net, 0)},
                                   {"transaction_id", ""},
                                   {"transaction_line_id", ""}});
}

std::optional<std::string> LedgerState::settleSearch(const std::string& text) {
    std::string q(TextUtil::trim(text));
    if (q == search_) return std::nullopt;
    // Stored before returning, so an accountsPage call made next already uses the new search.
    search_ = q;
    return q;
}

bool LedgerState::select(const Json& account) {
    // Accounts are compared by account_id alone, so picking the same one with newer figures keeps
    // the JSON selected earlier.
    if (isSelected(account)) return false;
    selected_ = account;
    return true;
}

bool LedgerState::isSelected(const Json& account) const {
    return selected_ && ledgerStateText(*selected_, "account_id") == ledgerStateText(account, "account_id");
}

std::string LedgerState::accountName(const Json& account) const {
    return ledgerStateText(account, receivable_ ? "customerName" : "supplierName");
}

std::int64_t LedgerState::amountOf(const Json& row, const char* key) {
    const auto found = row.find(key);
    return found != row.end() && found->is_number() ? found->get<std::int64_t>() : 0;
}

std::string LedgerState::textOf(const Json& row, const char* key) { return ledgerStateText(row, key); }

std::string LedgerState::ledgerDate(const Json& row) {
    const auto found = row.find("transactionDate");
    // Only whole numbers count as a time here, while amountOf takes any number.
    const std::int64_t ms = found != row.end() && found->is_number_integer() ? found->get<std::int64_t>() : Clock::now();
    return LocalTime::isoDate(ms);
}

}  // namespace qv
