#include "db/reports/MiscRepo.h"

#include "base/Clock.h"
#include "base/LocalTime.h"
#include "db/AppDatabase.h"
#include "db/LikePattern.h"
#include "db/SummarySchema.h"
#include "db/reports/ReportRepo.h"
#include "domain/CheckedMoney.h"
#include "db/years/YearsToDate.h"
#include "domain/TransactionType.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <utility>

namespace qv {

namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr std::int64_t kLedgerPage = 10;
constexpr std::int64_t kPartyPage = 20;

// A party's net balance over its yearly nets in scope; the sign picks the side that counts as
// positive.
const char* const kNetDebit = "SUM(n.net_paise)";
const char* const kNetCredit = "-SUM(n.net_paise)";

// The company's party accounts, whatever their state, joined with the nets (debits less credits
// of the live legs that carry them) of the years up to the asked one; binds the company, then the
// year. One row per party and year, kept by the summary triggers and stored by party then year,
// so the cost follows the number of parties, not of legs. The unary plus keeps the year out of
// the key: each party's few rows are read in one step and their years filtered, where a look-up
// per year would make a later year cost nearly twice the first.
std::string partyYearNets() {
    return " FROM account a JOIN party_year_net n ON n.party_account_id = a.account_id"
           " WHERE a.company_id = ? AND " + YearsToDate::through("+n.fy_id") + " AND a.account_id <> ''";
}

Database& db() { return AppDatabase::instance().database(); }

// The local instant of a calendar day whose month counts from 0, as std::tm holds it.
std::int64_t localTime(int year, int month0, int day, int hour = 0) {
    return LocalTime::at(year, month0 + 1, day, hour);
}

// Sales and purchase totals per bucket start.
using Buckets = std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>>;

struct Window {
    std::int64_t start;
    std::int64_t end;
    bool hourly;
};

Window trendWindow(const std::string& range, std::int64_t now) {
    std::tm today = LocalTime::fields(now);
    int year = today.tm_year + 1900;
    if (range == "week") {
        int sinceMonday = (today.tm_wday + 6) % 7;
        return {localTime(year, today.tm_mon, today.tm_mday - sinceMonday),
                localTime(year, today.tm_mon, today.tm_mday - sinceMonday + 7), false};
    }
    if (range == "month") {
        return {localTime(year, today.tm_mon, 1), localTime(year, today.tm_mon + 1, 1), false};
    }
    if (range == "financialYear") {
        int startYear = today.tm_mon < 3 ? year - 1 : year;
        return {localTime(startYear, 3, 1), localTime(startYear + 1, 3, 1), false};
    }
    std::int64_t start = ReportRepo::localDayStart(now);
    return {start, start + kDayMs, true};
}

// The local start of the hour or day holding a date. Rows come in date order, so the last bucket's
// bounds are kept and the local-time conversion runs once per bucket rather than once per row.
class BucketFinder {
public:
    explicit BucketFinder(bool hourly) : hourly_(hourly) {}

    std::int64_t startOf(std::int64_t ms) {
        if (ms < start_ || ms >= end_) {
            std::tm local = LocalTime::fields(ms);
            int hour = hourly_ ? local.tm_hour : 0;
            start_ = localTime(local.tm_year + 1900, local.tm_mon, local.tm_mday, hour);
            end_ = hourly_ ? localTime(local.tm_year + 1900, local.tm_mon, local.tm_mday, hour + 1)
                           : localTime(local.tm_year + 1900, local.tm_mon, local.tm_mday + 1);
        }
        return start_;
    }

private:
    bool hourly_;
    std::int64_t start_ = 0;
    std::int64_t end_ = 0;
};

std::int64_t integerOr0(const Json& value) { return value.is_number_integer() ? value.get<std::int64_t>() : 0; }

// Adds the invoices of `docType` dated within the window to their buckets (`pick` chooses the
// sales or the purchase figure). Whole local days come from the running day totals; a day that
// the window cuts, or that falls in several buckets (the hourly view), is read invoice by invoice.
template <typename Pick>
void addInvoiceTotals(const std::string& docType, const std::string& companyId, const std::string& fyId,
                      const Window& window, BucketFinder& finder, Buckets& buckets, Pick pick) {
    const std::vector<Json> days = db().query(
        "SELECT day, total_paise, first_date, last_date FROM invoice_day_total"
        " WHERE company_id = ? AND fy_id = ? AND doc_type = ? AND invoices > 0 AND last_date >= ? AND first_date <= ?"
        " ORDER BY first_date",
        {companyId, fyId, docType, window.start, window.end});
    for (const Json& day : days) {
        const std::int64_t first = day.at("first_date").get<std::int64_t>();
        const std::int64_t last = day.at("last_date").get<std::int64_t>();
        const bool whole = !window.hourly && first >= window.start && last <= window.end;
        if (whole && finder.startOf(first) == finder.startOf(last)) {
            std::int64_t& bucket = pick(buckets[finder.startOf(first)]);
            bucket = CheckedMoney::add(bucket, integerOr0(day.at("total_paise")));
            continue;
        }
        const std::vector<Json> invoices = db().query(
            "SELECT doc_date, SUM(payable_amount_paise) AS total FROM invoice"
            " WHERE company_id = ? AND fy_id = ? AND doc_type = ? AND is_deleted = 0 AND doc_date BETWEEN ? AND ?"
            " AND " + SummarySchema::dayKeyOf("doc_date") + " = ? GROUP BY doc_date",
            {companyId, fyId, docType, std::max(first, window.start), std::min(last, window.end), day.at("day")});
        for (const Json& row : invoices) {
            std::int64_t& bucket = pick(buckets[finder.startOf(row.at("doc_date").get<std::int64_t>())]);
            bucket = CheckedMoney::add(bucket, integerOr0(row.at("total")));
        }
    }
}

// What all parties, whatever their state, owe (`sign` 1) or are owed (-1) to date: each party's nets of the
// years up to the asked one, kept by the summary triggers, summed before the side is taken, so a
// March debt paid in April counts on neither side.
std::int64_t partiesToDate(int sign, const std::string& companyId, const std::string& fyId) {
    std::optional<Json> row = db().queryOne(
        "SELECT SUM(MAX(? * net, 0)) AS total FROM (SELECT SUM(n.net_paise) AS net" + partyYearNets() +
            " GROUP BY a.account_id)",
        {sign, companyId, fyId});
    return row ? integerOr0(row->at("total")) : 0;
}

// The party's live legs in the year, by date, voucher and leg id, read through `party_ledger_entry`
// (one row per voucher on the account, kept in that order by the summary triggers) and the legs of
// each voucher on the account, so a page reads only its own vouchers: after a key it starts there,
// at an offset it still steps over the vouchers before the page, but sorts nothing.
std::vector<Json> partyLedger(const std::string& partyAccountId, const std::string& companyId,
                              const std::string& fyId, const std::optional<PageKey>& after, std::int64_t offset,
                              bool byKey) {
    // Pages by key carry the leg id their next key needs.
    std::string sql =
        "SELECT tl.transaction_id, tl.debit_paise, tl.credit_paise, tl.description,"
        " e.transaction_date AS transactionDate, t.transaction_type AS type" +
        std::string(byKey ? ", tl.transaction_line_id" : "") +
        // The entries lead, so the page is a range of their key; left to itself the planner would
        // start from the party's every leg and sort them.
        " FROM party_ledger_entry e"
        " CROSS JOIN transactions t ON t.transaction_id = e.transaction_id"
        " CROSS JOIN transaction_line tl ON tl.party_account_id = e.party_account_id"
        " AND tl.transaction_id = e.transaction_id"
        " WHERE e.party_account_id = ?1 AND e.fy_id = ?2 AND e.company_id = ?3 AND t.is_deleted = 0"
        " AND tl.is_deleted = 0";
    Json params = Json::array({partyAccountId, fyId, companyId, kLedgerPage, offset});
    if (after) {
        // The page after a leg goes on with the rest of that leg's voucher, then the vouchers after it.
        sql += " AND (e.transaction_date, e.transaction_id) >= (?6, ?7)"
               " AND NOT (e.transaction_date = ?6 AND e.transaction_id = ?7 AND tl.transaction_line_id <= ?8)";
        params.insert(params.end(), {after->date, after->id, after->lineId});
    }
    sql += " ORDER BY e.transaction_date, e.transaction_id, tl.transaction_line_id LIMIT ?4 OFFSET ?5";
    return db().query(sql, params);
}

std::vector<Json> partiesWithBalance(const char* netBalance, const char* nameAs, const std::string& companyId,
                                     const std::string& fyId, std::int64_t offset, const std::string& search) {
    // The name and id after the amount keep pages stable when several parties owe the same.
    return db().query(std::string("SELECT a.account_id, a.account_name AS ") + nameAs + ", " + netBalance +
                          " AS amount" + partyYearNets() + " AND a.account_name LIKE ?" + LikePattern::kEscapeClause +
                          " GROUP BY a.account_id, a.account_name HAVING amount > 0"
                          " ORDER BY amount DESC, a.account_name, a.account_id LIMIT ? OFFSET ?",
                      {companyId, fyId, LikePattern::contains(search), kPartyPage, offset});
}

}  // namespace

std::optional<Tenant> MiscRepo::getTenant(const std::string& tenantId) {
    std::optional<Json> row = db().queryOne("SELECT * FROM tenant WHERE tenant_id = ? AND is_deleted = 0", {tenantId});
    if (!row) return std::nullopt;
    return Tenant::fromJson(*row);
}

std::vector<Json> MiscRepo::getRevenueTrend(const std::string& range, const std::string& companyId,
                                            const std::string& fyId) {
    const Window window = trendWindow(range, Clock::now());
    Buckets buckets;
    BucketFinder finder(window.hourly);
    using Totals = std::pair<std::int64_t, std::int64_t>;
    addInvoiceTotals("SALE", companyId, fyId, window, finder, buckets,
                     [](Totals& totals) -> std::int64_t& { return totals.first; });
    addInvoiceTotals("PURCHASE", companyId, fyId, window, finder, buckets,
                     [](Totals& totals) -> std::int64_t& { return totals.second; });
    std::vector<Json> trend;
    trend.reserve(buckets.size());
    for (const auto& [start, totals] : buckets) {
        trend.push_back({{"docDate", start}, {"sales", totals.first}, {"purchase", totals.second}});
    }
    return trend;
}

std::int64_t MiscRepo::getInvoiceCount(const std::string& companyId, const std::string& fyId) {
    std::optional<Json> row = db().queryOne(
        "SELECT COALESCE(SUM(invoices), 0) AS invoiceCount FROM invoice_day_total"
        " WHERE company_id = ? AND fy_id = ? AND doc_type = ?",
        {companyId, fyId, std::string(TransactionType(TransactionType::sale).code())});
    return row ? integerOr0(row->at("invoiceCount")) : 0;
}

std::int64_t MiscRepo::getReceivables(const std::string& companyId, const std::string& fyId) {
    return partiesToDate(1, companyId, fyId);
}

std::int64_t MiscRepo::getPayables(const std::string& companyId, const std::string& fyId) {
    return partiesToDate(-1, companyId, fyId);
}

std::vector<Json> MiscRepo::getCustomerLedger(const std::string& partyAccountId, const std::string& companyId,
                                              const std::string& fyId, std::int64_t offset) {
    return partyLedger(partyAccountId, companyId, fyId, std::nullopt, offset, false);
}

std::vector<Json> MiscRepo::getSupplierLedger(const std::string& partyAccountId, const std::string& companyId,
                                              const std::string& fyId, std::int64_t offset) {
    return partyLedger(partyAccountId, companyId, fyId, std::nullopt, offset, false);
}

std::vector<Json> MiscRepo::getCustomerLedger(const std::string& partyAccountId, const std::string& companyId,
                                              const std::string& fyId, const std::optional<PageKey>& after) {
    return partyLedger(partyAccountId, companyId, fyId, after, 0, true);
}

std::vector<Json> MiscRepo::getSupplierLedger(const std::string& partyAccountId, const std::string& companyId,
                                              const std::string& fyId, const std::optional<PageKey>& after) {
    return partyLedger(partyAccountId, companyId, fyId, after, 0, true);
}

PageKey MiscRepo::ledgerKeyAfter(const Json& row) {
    return PageKey{.date = row.at("transactionDate").get<std::int64_t>(),
                   .id = row.at("transaction_id").get<std::string>(),
                   .lineId = row.at("transaction_line_id").get<std::string>()};
}

std::vector<Json> MiscRepo::getCustomerReceivables(const std::string& companyId, const std::string& fyId,
                                                   std::int64_t offset, const std::string& search) {
    return partiesWithBalance(kNetDebit, "customerName", companyId, fyId, offset, search);
}

std::vector<Json> MiscRepo::getSupplierPayables(const std::string& companyId, const std::string& fyId,
                                                std::int64_t offset, const std::string& search) {
    return partiesWithBalance(kNetCredit, "supplierName", companyId, fyId, offset, search);
}

}  // namespace qv
