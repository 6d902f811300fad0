#include "services/payments/PaymentPosting.h"

#include "base/AppError.h"
#include "db/AppDatabase.h"
#include "db/DbError.h"
#include "db/Txn.h"
#include "db/posting/PaymentProvider.h"
#include "db/reports/ReportRepo.h"

namespace qv {

namespace {

// The engine of the payments screen; it keeps no state between events.
PaymentProvider& paymentPostingProvider() {
    static PaymentProvider provider;
    return provider;
}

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
    AppDatabase::shared().inTransaction([&](Txn& txn) {
        paymentPostingProvider().performPaymentEvent(request.amountPaise, request.companyId, request.description,
                                                     fyId, request.partyAccountId, request.mode,
                                                     request.categoryName, request.date, request.type, txn);
    });
    return Outcome{.posted = true, .dateError = {}};
}

}  // namespace qv
