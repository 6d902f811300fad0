#include "db/posting/PaymentProvider.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Uuid.h"
#include "db/ledger/AccountCacheService.h"
#include "db/posting/PostingLegs.h"
#include "db/ledger/TransactionRepo.h"
#include "db/Txn.h"
#include "db/ledger/VoucherBuilder.h"
#include "domain/CommonUtil.h"

#include <algorithm>

namespace qv {

struct PaymentProvider::Event {
    Txn& txn;
    std::string companyId;
    std::string fyId;
    std::string description;
    std::string partyAccountId;
    std::string modeLabel;
    std::string groupId;
    std::int64_t date = 0;
    std::int64_t amountPaise = 0;
};

namespace {

constexpr const char* kPaymentProviderCaller = "PaymentProvider";

// What the party still owes on (sale) or is still owed on (purchase) an open invoice. Every
// settlement that reached the party's own account counts, advance adjustments and adjustment
// notes included, so money is never placed on an invoice that is already settled. Only this
// event's own vouchers change these figures, and each invoice is met once.
std::int64_t stillOpen(const Json& pending) {
    const std::int64_t open = pending.at("payable_amount_paise").get<std::int64_t>() -
                              pending.at("settled").get<std::int64_t>();
    return std::min(open, pending.at("outstanding").get<std::int64_t>());
}

bool hasNumber(const Json& pending) {
    const Json& number = pending.at("doc_number");
    return number.is_string() && !number.get_ref<const std::string&>().empty();
}

// The account created with the expense category. Looked up in the books when the cache does not
// hold it, since a category added after the cache was loaded is as good as any other.
std::string expenseAccount(Txn& txn, const std::string& companyId, const std::string& code) {
    auto& cache = AccountCacheService::instance();
    if (cache.loadedCompanyId() == companyId) {
        if (std::string cached = cache.getAccountByCode(code); !cached.empty()) return cached;
    }
    const auto row = txn.queryOne(
        "SELECT account_id FROM account WHERE company_id = ? AND account_code = ? AND is_system = 1"
        " ORDER BY is_deleted ASC LIMIT 1",
        Json::array({companyId, code}));
    if (!row) throw AppError("Account " + code + " not found");
    return row->at("account_id").get<std::string>();
}

}  // namespace

// A header of the event, numbered by the server, with its mode, description and group.
Transactions PaymentProvider::eventHeader(const Event& event, TransactionType type) {
    Transactions fields = PostingLegs::numberedHeader(event.companyId, event.fyId, type, event.date);
    fields.paymentMode = event.modeLabel;
    fields.description = event.description;
    fields.groupId = event.groupId;
    return fields;
}

void PaymentProvider::performPaymentEvent(std::int64_t amountPaise, const std::string& companyId,
                                          const std::string& description, const std::string& fyId,
                                          const std::optional<std::string>& partyAccountId,
                                          PaymentMode mode, const std::string& categoryName,
                                          std::int64_t date, TransactionType type, Txn& txn) {
    if (amountPaise <= 0) return;
    const bool payment =
        type == TransactionType::paymentReceived || type == TransactionType::paymentOut;
    if (!payment && type != TransactionType::expenses) {
        throw AppError("Unsupported transaction type");
    }
    if (payment && (!partyAccountId || partyAccountId->empty())) {
        throw AppError("Party account is required for a payment");
    }
    const Event event{.txn = txn,
                      .companyId = companyId,
                      .fyId = fyId,
                      .description = description,
                      .partyAccountId = partyAccountId.value_or(""),
                      .modeLabel = std::string(mode.label()),
                      .groupId = Uuid::v4(),
                      .date = date,
                      .amountPaise = amountPaise};
    if (payment) {
        allocate(event, type == TransactionType::paymentReceived);
    } else {
        createExpenseTransaction(event, categoryName);
    }
    notifyListeners();
}

void PaymentProvider::allocate(const Event& event, bool receipt) {
    // Read once, before any voucher of this event is written.
    const auto pending = receipt
                             ? TransactionRepo::getPendingSaleInvoice(
                                   event.txn, event.partyAccountId, event.fyId, event.companyId)
                             : TransactionRepo::getPendingPurchaseInvoice(
                                   event.txn, event.partyAccountId, event.fyId, event.companyId);
    std::int64_t left = event.amountPaise;
    for (const Json& invoice : pending) {
        if (left < 1) break;
        if (!hasNumber(invoice)) continue;
        const std::int64_t open = stillOpen(invoice);
        if (open < 1) continue;
        const std::int64_t placed = std::min(open, left);
        createPaymentTransaction(event, placed, invoice.at("doc_number").get<std::string>(),
                                 receipt);
        left -= placed;
    }
    if (left > 0) {
        createPaymentTransaction(event, left, std::nullopt, receipt);
    }
}

void PaymentProvider::createPaymentTransaction(const Event& event, std::int64_t amountPaise,
                                               const std::optional<std::string>& invoiceNo,
                                               bool receipt) {
    const bool advance = !invoiceNo.has_value();
    const std::string cashOrBank =
        VoucherBuilder::cashOrBankAccount(event.companyId, event.modeLabel);
    const std::string advanceAccount =
        advance ? PostingLegs::advanceAccount(event.companyId, receipt) : std::string();

    Transactions fields =
        eventHeader(event, receipt ? TransactionType::paymentReceived : TransactionType::paymentOut);
    fields.invoiceRefNo = invoiceNo;
    VoucherBuilder voucher(std::move(fields));

    const std::string& party = event.partyAccountId;
    const auto partyText = [&](const char* fallback) {
        return event.description.empty() ? std::string(fallback) : event.description;
    };
    if (receipt && !advance) {
        voucher.debit(cashOrBank, amountPaise, {.description = "Payment Received from customer"});
        voucher.credit(party, amountPaise,
                       {.partyAccountId = party, .description = partyText("Payment Received")});
    } else if (!advance) {
        voucher.debit(party, amountPaise,
                      {.partyAccountId = party, .description = partyText("Payment Made")});
        voucher.credit(cashOrBank, amountPaise, {.description = "Payment Made to supplier"});
    } else if (receipt) {
        voucher.debit(cashOrBank, amountPaise, {.description = "Advance received"});
        voucher.credit(advanceAccount, amountPaise,
                       {.partyAccountId = party, .description = "Customer advance"});
    } else {
        voucher.debit(advanceAccount, amountPaise,
                      {.partyAccountId = party, .description = "Supplier advance"});
        voucher.credit(cashOrBank, amountPaise, {.description = "Advance paid"});
    }
    voucher.write(event.txn);
}

void PaymentProvider::createExpenseTransaction(const Event& event,
                                               const std::string& categoryName) {
    const std::string code = CommonUtil::normalizeCode(categoryName);
    if (code.empty()) throw AppError("Expense category is required");
    const std::string cashOrBank =
        VoucherBuilder::cashOrBankAccount(event.companyId, event.modeLabel);
    const std::string expense = expenseAccount(event.txn, event.companyId, code);
    AppLogger::i("Expense category " + categoryName + " code " + code + " account " + expense,
                 kPaymentProviderCaller);

    VoucherBuilder voucher(eventHeader(event, TransactionType::expenses));
    voucher.debit(expense, event.amountPaise, {.description = "Expense"});
    voucher.credit(cashOrBank, event.amountPaise, {.description = "Expense payment"});
    voucher.write(event.txn);
}

}  // namespace qv
