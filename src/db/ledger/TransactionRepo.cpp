#include "db/ledger/TransactionRepo.h"

#include "base/AppLogger.h"
#include "base/LocalTime.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/LikePattern.h"
#include "db/ledger/InvoiceSettlements.h"
#include "db/Txn.h"
#include "db/ledger/VoucherBuilder.h"
#include "db/years/YearsToDate.h"
#include "domain/AccountCode.h"
#include "domain/CheckedMoney.h"

#include <algorithm>
#include <map>

namespace qv {

namespace {

constexpr const char* kTransactionRepoCaller = "TransactionRepo";
constexpr int kVoucherPageSize = 10;
constexpr std::int64_t kHalfDayAndMoreMs = 36LL * 60 * 60 * 1000;


// The last millisecond of the local day holding `ms`, whatever that day's length.
std::int64_t localDayEnd(std::int64_t ms) {
    return LocalTime::dayStart(LocalTime::dayStart(ms) + kHalfDayAndMoreMs) - 1;
}

std::int64_t singleInt(DbSession& session, const std::string& sql, const Json& params) {
    auto row = session.queryOne(sql, params);
    if (!row || row->empty() || row->begin()->is_null()) {
        return 0;
    }
    return CheckedMoney::paiseOf(*row->begin());
}

std::string placeholders(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += i == 0 ? "?" : ",?";
    }
    return out;
}

std::optional<std::string> optionalText(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return value.get<std::string>();
}

// Invoices of the year tied to the party by a voucher of their own type that still owe, oldest
// first, read from the settlement totals (only the open ones are indexed). Numbers restart each
// year, so the year is part of the key.
std::vector<Json> pendingInvoices(DbSession& txn, bool sale, const std::string& returnColumn,
                                  const std::string& partyAccountId, const std::string& fyId,
                                  const std::string& companyId) {
    return txn.query(InvoiceSettlements::openInvoicesSql(sale, returnColumn),
                     {{"company", companyId}, {"fy", fyId}, {"party", partyAccountId}});
}

// What the party's legs on the advance account with `advanceCode` hold, read from the running
// totals of the years up to this one (an advance taken in March is spent in April): credits that
// notes or payments leave on the party's own account are not an advance and cannot be spent as one.
std::int64_t advanceHeld(DbSession& session, const std::string& plusSide, const std::string& minusSide,
                         std::string_view advanceCode, const std::string& companyId, const std::string& fyId,
                         const std::string& partyAccountId) {
    return singleInt(session,
                     "SELECT COALESCE(SUM(lb." + plusSide + "), 0) - COALESCE(SUM(lb." + minusSide +
                         "), 0) AS balance FROM " + YearsToDate::throughRows("?3") +
                         " AS y CROSS JOIN ledger_balance lb ON lb.fy_id = y.fy_id"
                         " JOIN account a ON a.account_id = lb.account_id AND a.account_code = ?1"
                         " WHERE lb.party_account_id = ?2 AND lb.company_id = ?4 AND lb.party_account_id <> ''",
                     Json::array({std::string(advanceCode), partyAccountId, fyId, companyId}));
}

std::vector<TransactionView> foldVouchers(const std::vector<Json>& rows) {
    std::vector<TransactionView> views;
    std::map<std::string, std::size_t> indexById;
    for (const auto& row : rows) {
        const auto id = row.at("transaction_id").get<std::string>();
        auto [it, isNew] = indexById.emplace(id, views.size());
        if (isNew) {
            TransactionView view;
            view.transactionId = id;
            view.voucherNo = row.at("voucher_no").is_null() ? "" : row.at("voucher_no").get<std::string>();
            view.type = row.at("transaction_type").is_null() ? "Unknown" : row.at("transaction_type").get<std::string>();
            view.description = optionalText(row.at("description"));
            view.partyName = optionalText(row.at("party_name"));
            view.date = row.at("transaction_date").get<std::int64_t>();
            view.paymentMode = optionalText(row.at("payment_mode"));
            views.push_back(std::move(view));
        }
        if (!row.at("transaction_line_id").is_null()) {
            views[it->second].lines.push_back(TransactionLineView::fromQuery(row));
        }
    }
    return views;
}

// The legs on the CASH account of the company's live vouchers between two instants. Walked in
// date order from the vouchers of the range, so a page stops reading as soon as it is full rather
// than gathering every cash leg of the books first.
// Pages by key also carry the leg id their next key needs.
std::string cashLegs(bool byKey) {
    return std::string(
               "SELECT t.transaction_id, t.transaction_type, t.transaction_date,"
               " t.description AS transactionDescription, tl.debit_paise, tl.credit_paise,"
               " tl.description AS lineDescription") +
           (byKey ? ", tl.transaction_line_id" : "") +
           " FROM transactions t INDEXED BY idx_local_txn_company_date"
           " CROSS JOIN transaction_line tl ON tl.transaction_id = t.transaction_id"
           " CROSS JOIN account a ON a.account_id = tl.account_id"
           " WHERE t.company_id = ? AND t.transaction_date BETWEEN ? AND ? AND a.account_code = '" +
           std::string(AccountCode::cash) + "' AND t.is_deleted = 0 AND tl.is_deleted = 0";
}
// By date, then voucher; the leg id orders two cash legs of one voucher, so pages agree.
const char* const kCashOrder = " ORDER BY t.transaction_date ASC, t.transaction_id ASC, tl.transaction_line_id ASC";

// Newest first; the id orders vouchers of the same date, so offset and key pages agree.
const char* const kVoucherOrder = " ORDER BY transaction_date DESC, transaction_id DESC";

struct VoucherFilter {
    std::string where;
    Json params;
};

// The voucher list's conditions: company, year and dates of live vouchers, then the number search
// and the type.
VoucherFilter voucherFilter(const std::string& companyId, std::optional<TransactionType> type, std::int64_t startMs,
                            const std::string& fyId, const std::string& search, std::int64_t endMs) {
    VoucherFilter filter{"company_id = ? AND fy_id = ? AND transaction_date >= ? AND transaction_date <= ?"
                         " AND is_deleted = 0",
                         Json::array({companyId, fyId, startMs, endMs})};
    if (!search.empty()) {
        filter.where += " AND voucher_no";
        filter.where += LikePattern::kMatch;
        filter.params.push_back(LikePattern::contains(search));
    }
    if (type) {
        filter.where += " AND transaction_type = ?";
        filter.params.push_back(std::string(type->code()));
    }
    return filter;
}

// The vouchers of one page with their live legs and party, in the page's order.
std::vector<TransactionView> vouchersWithLines(const std::vector<Json>& page) {
    if (page.empty()) {
        return {};
    }
    Json ids = Json::array();
    for (const auto& row : page) {
        ids.push_back(row.at("transaction_id"));
    }
    auto rows = AppDatabase::shared().query(
        "SELECT t.transaction_id, t.voucher_no, t.invoice_ref_no, t.payment_mode, t.transaction_type,"
        " t.description, t.transaction_date, l.transaction_line_id, l.account_id, l.debit_paise, l.credit_paise,"
        " p.party_name"
        " FROM transactions t"
        " LEFT JOIN transaction_line l ON l.transaction_id = t.transaction_id AND l.is_deleted = 0"
        // The party of each voucher of the page only, read through the legs' voucher index.
        " LEFT JOIN party p ON p.account_id = (SELECT MAX(pl.party_account_id) FROM transaction_line pl"
        " WHERE pl.transaction_id = t.transaction_id AND pl.is_deleted = 0)"
        " WHERE t.transaction_id IN (" + placeholders(ids.size()) + ")"
        " ORDER BY t.transaction_date DESC, t.transaction_id DESC, l.transaction_line_id ASC",
        ids);
    return foldVouchers(rows);
}

}  // namespace

std::int64_t TransactionRepo::createTransaction(Txn& txn, const Transactions& header) {
    return DbWrite::run(header.companyId, [&] {
        txn.insert("transactions", header.toJson());
        return singleInt(txn, "SELECT last_insert_rowid() AS id", Json::array());
    });
}

void TransactionRepo::createTransactionLines(Txn& txn, const std::vector<TransactionLine>& lines) {
    VoucherBuilder::checkLegs(txn, lines);
    for (const auto& line : lines) {
        txn.insert("transaction_line", line.toJson());
    }
}

std::vector<Json> TransactionRepo::getCashFlow(const std::string& companyId, std::int64_t startMs,
                                               std::int64_t endMs, std::optional<int> limit, int offset) {
    std::string sql = cashLegs(false) + kCashOrder;
    Json params = Json::array({companyId, LocalTime::dayStart(startMs), localDayEnd(endMs)});
    if (limit) {
        sql += " LIMIT ? OFFSET ?";
        params.push_back(*limit);
        params.push_back(offset);
    }
    return AppDatabase::shared().query(sql, params);
}

std::vector<Json> TransactionRepo::getCashFlow(const std::string& companyId, std::int64_t startMs,
                                               std::int64_t endMs, int limit, const std::optional<PageKey>& after) {
    // The key raises the lower date bound itself, so the walk starts at the key.
    const std::int64_t from = LocalTime::dayStart(startMs);
    Json params = Json::array({companyId, after ? std::max(from, after->date) : from, localDayEnd(endMs)});
    std::string sql = cashLegs(true);
    if (after) {
        sql += " AND (t.transaction_date > ? OR t.transaction_id > ?"
               " OR (t.transaction_id = ? AND tl.transaction_line_id > ?))";
        params.insert(params.end(), {after->date, after->id, after->id, after->lineId});
    }
    params.push_back(limit);
    return AppDatabase::shared().query(sql + kCashOrder + " LIMIT ?", params);
}

std::int64_t TransactionRepo::getTotalCashBalance(const std::string& companyId) {
    return singleInt(AppDatabase::shared(),
                     "SELECT COALESCE(SUM(lb.debit_paise), 0) - COALESCE(SUM(lb.credit_paise), 0) AS balance"
                     " FROM account a CROSS JOIN ledger_balance lb ON lb.account_id = a.account_id"
                     " WHERE a.account_code = '" + std::string(AccountCode::cash) + "' AND lb.company_id = ?",
                     Json::array({companyId}));
}

std::vector<TransactionView> TransactionRepo::getAllWithLines(const std::string& companyId,
                                                              std::optional<TransactionType> type,
                                                              std::int64_t startMs, const std::string& fyId,
                                                              int offset, const std::string& search,
                                                              std::int64_t endMs) {
    VoucherFilter filter = voucherFilter(companyId, type, startMs, fyId, search, endMs);
    filter.params.push_back(kVoucherPageSize);
    filter.params.push_back(offset);
    return vouchersWithLines(AppDatabase::shared().query(
        "SELECT transaction_id FROM transactions WHERE " + filter.where + kVoucherOrder + " LIMIT ? OFFSET ?",
        filter.params));
}

std::vector<TransactionView> TransactionRepo::getAllWithLines(const std::string& companyId,
                                                              std::optional<TransactionType> type,
                                                              std::int64_t startMs, const std::string& fyId,
                                                              const std::optional<PageKey>& after,
                                                              const std::string& search, std::int64_t endMs) {
    // The key narrows the date range itself: with two upper bounds on the date the planner would
    // keep one and could start at the top of the list.
    VoucherFilter filter =
        voucherFilter(companyId, type, startMs, fyId, search, after ? std::min(endMs, after->date) : endMs);
    if (after) {
        filter.where += " AND (transaction_date < ? OR transaction_id < ?)";
        filter.params.insert(filter.params.end(), {after->date, after->id});
    }
    filter.params.push_back(kVoucherPageSize);
    return vouchersWithLines(AppDatabase::shared().query(
        "SELECT transaction_id FROM transactions WHERE " + filter.where + kVoucherOrder + " LIMIT ?",
        filter.params));
}

std::int64_t TransactionRepo::getCustomerAdvanceBalance(const std::string& companyId, const std::string& fyId,
                                                        const std::string& partyAccountId) {
    return getAdvanceBalance(AppDatabase::shared(), true, companyId, fyId, partyAccountId);
}

std::int64_t TransactionRepo::getSupplierAdvanceBalance(const std::string& companyId, const std::string& fyId,
                                                        const std::string& partyAccountId) {
    return getAdvanceBalance(AppDatabase::shared(), false, companyId, fyId, partyAccountId);
}

std::int64_t TransactionRepo::getAdvanceBalance(DbSession& session, bool customer, const std::string& companyId,
                                                const std::string& fyId, const std::string& partyAccountId) {
    return customer ? advanceHeld(session, "credit_paise", "debit_paise", AccountCode::customerAdvance, companyId,
                                  fyId, partyAccountId)
                    : advanceHeld(session, "debit_paise", "credit_paise", AccountCode::supplierAdvance, companyId,
                                  fyId, partyAccountId);
}

std::vector<Json> TransactionRepo::getPendingSaleInvoice(DbSession& txn, const std::string& partyAccountId,
                                                         const std::string& fyId, const std::string& companyId) {
    AppLogger::i("getPendingSaleInvoice " + partyAccountId, kTransactionRepoCaller);
    auto rows = pendingInvoices(txn, true, "totalCredit", partyAccountId, fyId, companyId);
    AppLogger::i("getPendingSaleInvoiceEND ", kTransactionRepoCaller);
    return rows;
}

std::vector<Json> TransactionRepo::getPendingPurchaseInvoice(DbSession& txn, const std::string& partyAccountId,
                                                             const std::string& fyId, const std::string& companyId) {
    return pendingInvoices(txn, false, "totalDebit", partyAccountId, fyId, companyId);
}

std::int64_t TransactionRepo::getInvoiceOutstanding(const std::string& accountId, const std::string& docNumber,
                                                    const std::string& fyId, const std::string& companyId) {
    return singleInt(AppDatabase::shared(),
                     "SELECT COALESCE(SUM(tl.debit_paise), 0) - COALESCE(SUM(tl.credit_paise), 0) AS outstanding"
                     " FROM transaction_line tl JOIN transactions t ON t.transaction_id = tl.transaction_id"
                     " WHERE tl.account_id = ? AND t.invoice_ref_no = ? AND t.fy_id = ? AND t.company_id = ?"
                     " AND t.is_deleted = 0 AND tl.is_deleted = 0",
                     Json::array({accountId, docNumber, fyId, companyId}));
}

std::int64_t TransactionRepo::getSettledOutstanding(const std::string& accountId, const std::string& docNumber,
                                                    const std::string& fyId, const std::string& companyId) {
    return singleInt(AppDatabase::shared(), InvoiceSettlements::outstandingSql(),
                     Json::array({companyId, fyId, docNumber, accountId}));
}

std::vector<Json> TransactionRepo::getTransactionByRefId(const std::string& docNumber, const std::string& fyId,
                                                         const std::string& docId, const std::string& companyId) {
    return AppDatabase::shared().query(
        "SELECT t.transaction_id AS transactionId, t.transaction_date AS transactionDate,"
        " t.voucher_no AS transactionRefNo, t.transaction_type AS transactionType, t.payment_mode AS paymentMode,"
        " t.description AS description, t.created_by AS created_by, p.party_id AS partyId,"
        " p.party_name AS partyName,"
        " CASE WHEN SUM(tl.debit_paise) > 0 THEN SUM(tl.debit_paise) ELSE SUM(tl.credit_paise) END"
        " AS transactionAmountPaise"
        // Driven from the reference's few vouchers; left to itself the planner starts from the
        // company's parties and reads every party leg.
        " FROM transactions t INDEXED BY idx_txn_reference"
        " CROSS JOIN transaction_line tl ON tl.transaction_id = t.transaction_id AND tl.party_account_id IS NOT NULL"
        " AND tl.is_deleted = 0"
        " CROSS JOIN party p ON p.account_id = tl.party_account_id AND p.company_id = t.company_id"
        // The document's number names it within its own year only; a voucher of another year
        // names it by its id.
        " WHERE t.invoice_ref_no IN (?1, ?3) AND t.company_id = ?4 AND t.is_deleted = 0"
        " AND (t.fy_id = ?2 OR t.invoice_ref_no = ?3)"
        " GROUP BY t.transaction_id, p.party_id"
        " ORDER BY t.transaction_date ASC",
        Json::array({docNumber, fyId, docId, companyId}));
}

}  // namespace qv
