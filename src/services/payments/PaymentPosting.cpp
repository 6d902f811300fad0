#include "services/payments/PaymentPosting.h"

#include "base/AppError.h"
#include "db/AppDatabase.h"
#include "db/DbError.h"
#include "db/Txn.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/PaymentProvider.h"
#include "db/reports/ReportRepo.h"

namespace qv {

namespace {

// The engine of the payments screen; it keeps no state between events.
PaymentProvider& paymentPostingProvider() {
    static PaymentProvider provider;
    return provider;
}

// How often an event whose open invoices keep changing under it is tried before it is refused.
constexpr int kAttempts = 3;

}  // namespace

PaymentPosting::Outcome PaymentPosting::post(const PaymentRequest& request) {
    std::string fyId;
    try {
        fyId = ReportRepo::validateOpenFinancialYear(request.companyId, request.date);
    } catch (const DbError&) {
        throw;  // the books could not be read: not the date's fault
    } catch (const AppError& e) {
        return Outcome{.posted = false, .dateError = e.what()};
    }
    const PaymentProvider::Request event{.amountPaise = request.amountPaise,
                                         .companyId = request.companyId,
                                         .description = request.description,
                                         .fyId = fyId,
                                         .partyAccountId = request.partyAccountId,
                                         .mode = request.mode,
                                         .categoryName = request.categoryName,
                                         .date = request.date,
                                         .type = request.type};
    VoucherNumbers numbers(request.companyId);
    PaymentProvider::reserveNumbers(event, numbers);
    for (int attempt = 1;; ++attempt) {
        try {
            AppDatabase::shared().inTransaction(
                [&](Txn& txn) { paymentPostingProvider().performPaymentEvent(event, numbers, txn); });
            return Outcome{.posted = true, .dateError = {}};
        } catch (const PaymentProvider::NumbersShort& shortfall) {
            // Another posting changed the party's open invoices after they were counted; the
            // missing numbers are asked with the transaction closed, then the event runs again.
            if (attempt == kAttempts) throw;
            numbers.reserve(shortfall.type, request.date, shortfall.missing);
        }
    }
}

}  // namespace qv
