#pragma once

#include "base/Json.h"
#include "domain/TransactionLine.h"
#include "domain/TransactionType.h"
#include "db/PageKey.h"
#include "domain/TransactionView.h"
#include "domain/Transactions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class DbSession;
class Txn;

// Vouchers: one `transactions` header and its `transaction_line` legs. Writes run on the caller's
// transaction; a voucher is never edited or deleted afterwards, a correction is a new voucher.
class TransactionRepo {
public:
    // Inserts the header on `txn` and marks its company for sync; the new row's rowid.
    static std::int64_t createTransaction(Txn& txn, const Transactions& header);
    // Inserts the legs of one voucher in order. Refuses, before writing any leg, a voucher whose
    // debits and credits differ or a leg without an account of its company
    // (VoucherBuilder::checkLegs).
    static void createTransactionLines(Txn& txn, const std::vector<TransactionLine>& lines);

    // Legs on the company's CASH account from the local day of `startMs` to the end of the local
    // day of `endMs`, oldest first; `limit` and `offset` page the rows when given.
    static std::vector<Json> getCashFlow(const std::string& companyId, std::int64_t startMs, std::int64_t endMs,
                                         std::optional<int> limit = std::nullopt, int offset = 0);
    // The same legs paged by key: `limit` legs after the leg `after` names (the first page when
    // none), at the same cost at any depth. Rows also carry transaction_line_id; the next key is the
    // last row's transaction_date, transaction_id and transaction_line_id.
    static std::vector<Json> getCashFlow(const std::string& companyId, std::int64_t startMs, std::int64_t endMs,
                                         int limit, const std::optional<PageKey>& after);
    // Debits less credits on the CASH account over every year.
    static std::int64_t getTotalCashBalance(const std::string& companyId);

    // One page (10 vouchers, newest first) of the company's vouchers of the year with their legs;
    // `search` matches anywhere in the voucher number.
    static std::vector<TransactionView> getAllWithLines(const std::string& companyId,
                                                        std::optional<TransactionType> type, std::int64_t startMs,
                                                        const std::string& fyId, int offset,
                                                        const std::string& search, std::int64_t endMs);
    // The same list paged by key: the page after the voucher `after` names (the first page when
    // none), at the same cost at any depth. The next key is the last view's date and transaction id.
    static std::vector<TransactionView> getAllWithLines(const std::string& companyId,
                                                        std::optional<TransactionType> type, std::int64_t startMs,
                                                        const std::string& fyId, const std::optional<PageKey>& after,
                                                        const std::string& search, std::int64_t endMs);

    // What the party's advance holds in the year: credits less debits of its CUST_ADVANCE legs
    // (customer) or debits less credits of its SUP_ADVANCE legs (supplier); never its own account.
    static std::int64_t getCustomerAdvanceBalance(const std::string& companyId, const std::string& fyId,
                                                  const std::string& partyAccountId);
    static std::int64_t getSupplierAdvanceBalance(const std::string& companyId, const std::string& fyId,
                                                  const std::string& partyAccountId);
    // The same, of a customer (`customer`) or a supplier, read on the caller's session (its
    // transaction).
    static std::int64_t getAdvanceBalance(DbSession& session, bool customer, const std::string& companyId,
                                          const std::string& fyId, const std::string& partyAccountId);

    // The party's invoices with something still to pay, oldest first, read on the caller's
    // session (its transaction, or the shared connection to count ahead of one): doc_number, payable_amount_paise, totalPaid, totalCredit (sale) or totalDebit
    // (purchase), outstanding, and settled: what every voucher but the invoice's own booked against
    // it on the party's own account (advance adjustments and notes included).
    static std::vector<Json> getPendingSaleInvoice(DbSession& txn, const std::string& partyAccountId,
                                                   const std::string& fyId, const std::string& companyId);
    static std::vector<Json> getPendingPurchaseInvoice(DbSession& txn, const std::string& partyAccountId,
                                                       const std::string& fyId, const std::string& companyId);

    // Debits less credits on `accountId` over the live legs of the vouchers naming `docNumber` in
    // the year, summed from the legs (every leg of the account is walked).
    static std::int64_t getInvoiceOutstanding(const std::string& accountId, const std::string& docNumber,
                                              const std::string& fyId, const std::string& companyId);
    // The same figure for a party account (legs booked on the party's own account), read from the
    // settlement totals: one row whatever the size of the party's account, for lists that show it
    // on every row.
    static std::int64_t getSettledOutstanding(const std::string& accountId, const std::string& docNumber,
                                              const std::string& fyId, const std::string& companyId);

    // The party activity of one document (its number, year and id), one row per voucher and
    // party, oldest first: the vouchers of its year naming its number and those naming its id.
    static std::vector<Json> getTransactionByRefId(const std::string& docNumber, const std::string& fyId,
                                                   const std::string& docId, const std::string& companyId);
};

}  // namespace qv
