/*
 * Posts a payment from or to a party, or an expense. A party payment is spread over the open
 * invoices in the order the repository lists them, one voucher for each, and whatever is left
 * becomes an advance; an expense is a single voucher. The split is worked out twice: before the
 * transaction, to know how many numbers to reserve, and again on it, to post what is true then. If
 * the second split needs more numbers than are left, NumbersShort is thrown before any voucher is
 * written.
 */
#include "db/posting/PaymentProvider.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Uuid.h"
#include "db/ledger/AccountCacheService.h"
#include "db/AppDatabase.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/PostingLegs.h"
#include "db/ledger/TransactionRepo.h"
#include "db/Txn.h"
#include "db/ledger/VoucherBuilder.h"
#include "db/years/InvoiceReference.h"
#include "domain/CommonUtil.h"

#include <algorithm>

namespace qv {

// What the vouchers of one payment or expense share. It refers to the caller's transaction and
// numbers and so must not outlive the call that builds it; even through a const Event, vouchers
// are written and numbers used up.
struct PaymentProvider::Event {
    Txn& txn;
    VoucherNumbers& numbers;
    std::string companyId;
    std::string fyId;
    std::string description;
    // Empty for an expense that names no party.
    std::string partyAccountId;
    std::string modeLabel;
    // Ties together the vouchers one payment is split into; a new one is made per event.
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
    // With payable 118000 and settled 50000 the first figure is 68000; if outstanding is 60000,
    // the result is 60000. It can be zero or negative, so placements tests it before use.
    const std::int64_t open = pending.at("payable_amount_paise").get<std::int64_t>() -
                              pending.at("settled").get<std::int64_t>();
    return std::min(open, pending.at("outstanding").get<std::int64_t>());
}

// A null or non-text number counts as missing, the same as an empty one.
bool hasNumber(const Json& pending) {
    const Json& number = pending.at("doc_number");
    return number.is_string() && !number.get_ref<const std::string&>().empty();
}

// The account created with the expense category. Looked up in the books when the cache does not
// hold it, since a category added after the cache was loaded is as good as any other.
std::string expenseAccount(DbSession& session, const std::string& companyId, const std::string& code) {
    auto& cache = AccountCacheService::instance();
    // The cache holds one company at a time, so a code found while another company is loaded could
    // give that company's account.
    if (cache.loadedCompanyId() == companyId) {
        if (std::string cached = cache.getAccountByCode(code); !cached.empty()) return cached;
    }
    // A live account is preferred, but a deleted one is still accepted when no other matches. Only
    // system accounts are considered.
    const auto row = session.queryOne(
        "SELECT account_id FROM account WHERE company_id = ? AND account_code = ? AND is_system = 1"
        " ORDER BY is_deleted ASC LIMIT 1",
        Json::array({companyId, code}));
    if (!row) throw AppError("Account " + code + " not found");
    return row->at("account_id").get<std::string>();
}

// How the voucher of a payment in `fyId` names an open invoice, which may be of an earlier year.
std::string reference(const Json& pending, const std::string& fyId) {
    // An id that is not text is passed on as empty rather than failing here.
    const Json& id = pending.at("invoice_id");
    return InvoiceReference::name(id.is_string() ? id.get<std::string>() : std::string(),
                                  pending.at("doc_number").get<std::string>(), pending.at("fy_id").get<std::string>(),
                                  fyId);
}

bool isPartyPayment(TransactionType type) {
    return type == TransactionType::paymentReceived || type == TransactionType::paymentOut;
}

std::string expenseCode(const std::string& categoryName) {
    // The test is made on the normalized code, so a name that normalizes to nothing is refused
    // like an empty one. Reservation and posting both come through here and so look for the same
    // account.
    std::string code = CommonUtil::normalizeCode(categoryName);
    if (code.empty()) throw AppError("Expense category is required");
    return code;
}

}  // namespace

// Carries the voucher type and the shortfall, so whoever catches it can tell how many more numbers
// that type needs.
PaymentProvider::NumbersShort::NumbersShort(TransactionType type, int missing)
    : AppError("The party's open invoices changed while the payment was being posted; post it again"),
      type(type),
      missing(missing) {}

// A header of the event under its next reserved number, with its mode, description and group.
Transactions PaymentProvider::eventHeader(const Event& event, TransactionType type) {
    // Each call takes one reserved number, so call it once per voucher and only when the voucher
    // is going to be written.
    Transactions fields = PostingLegs::numberedHeader(event.fyId, type, event.date, event.numbers);
    fields.paymentMode = event.modeLabel;
    fields.description = event.description;
    fields.groupId = event.groupId;
    return fields;
}

void PaymentProvider::check(const Request& request) {
    const bool payment = isPartyPayment(request.type);
    if (!payment && request.type != TransactionType::expenses) {
        throw AppError("Unsupported transaction type");
    }
    if (payment && (!request.partyAccountId || request.partyAccountId->empty())) {
        throw AppError("Party account is required for a payment");
    }
}

// Fills invoices one after another until the money runs out. A payment of 100000 against open
// amounts of 68000 and 20000 gives 68000, 20000 and a last piece of 12000 without an invoice. For
// a positive amount the pieces add up to exactly what was paid.
std::vector<PaymentProvider::Placement> PaymentProvider::placements(DbSession& session, const Request& request) {
    const bool receipt = request.type == TransactionType::paymentReceived;
    // Read without a test: check has to run first, as it refuses a payment that has no party.
    const std::string& party = *request.partyAccountId;
    const auto pending =
        receipt ? TransactionRepo::getPendingSaleInvoice(session, party, request.fyId, request.companyId)
                : TransactionRepo::getPendingPurchaseInvoice(session, party, request.fyId, request.companyId);
    std::vector<Placement> placed;
    std::int64_t left = request.amountPaise;
    for (const Json& invoice : pending) {
        if (left < 1) break;
        // A voucher refers to its invoice by number, so one without a number is passed over and
        // its share goes to later invoices or the advance.
        if (!hasNumber(invoice)) continue;
        const std::int64_t open = stillOpen(invoice);
        std::string named = reference(invoice, request.fyId);
        // Settled invoices and those that get no name take nothing; without this a negative open
        // amount would increase what is left.
        if (open < 1 || named.empty()) continue;
        const std::int64_t amount = std::min(open, left);
        placed.push_back({amount, std::move(named)});
        left -= amount;
    }
    // The piece without an invoice is added last and at most once; reserveNumbers relies on this
    // when it looks only at the back.
    if (left > 0) placed.push_back({left, std::nullopt});
    return placed;
}

void PaymentProvider::reserveNumbers(const Request& request, VoucherNumbers& numbers) {
    // Comes before check, so a zero or negative amount is ignored even when the type or party
    // would be refused. The posting does the same.
    if (request.amountPaise <= 0) return;
    check(request);
    const std::string_view mode = PaymentMode(request.mode).label();
    if (!isPartyPayment(request.type)) {
        const std::string code = expenseCode(request.categoryName);
        // This lookup and the next are made for their refusals only, ahead of the reservation.
        VoucherBuilder::cashOrBankAccount(request.companyId, mode);
        expenseAccount(AppDatabase::shared(), request.companyId, code);
        numbers.reserve(TransactionType::expenses, request.date);
        return;
    }
    VoucherBuilder::cashOrBankAccount(request.companyId, mode);
    // Read outside the transaction, so this is a forecast: invoices may change before the posting
    // reads them again.
    const std::vector<Placement> placed = placements(AppDatabase::shared(), request);
    const bool advance = !placed.empty() && !placed.back().invoiceNo;
    // The advance account is required only when money is left over; a payment fully absorbed by
    // invoices can do without one.
    if (advance) PostingLegs::advanceAccount(request.companyId, request.type == TransactionType::paymentReceived);
    // One number per piece: two invoices and an advance reserve three.
    numbers.reserve(request.type, request.date, static_cast<int>(placed.size()));
}

void PaymentProvider::performPaymentEvent(const Request& request, VoucherNumbers& numbers, Txn& txn) {
    if (request.amountPaise <= 0) return;
    check(request);
    // Built once, so that every voucher of the event gets the same group, date, mode and
    // description.
    const Event event{.txn = txn,
                      .numbers = numbers,
                      .companyId = request.companyId,
                      .fyId = request.fyId,
                      .description = request.description,
                      .partyAccountId = request.partyAccountId.value_or(""),
                      .modeLabel = std::string(PaymentMode(request.mode).label()),
                      .groupId = Uuid::v4(),
                      .date = request.date,
                      .amountPaise = request.amountPaise};
    if (isPartyPayment(request.type)) {
        // Read on the transaction, before any voucher of this event is written.
        const std::vector<Placement> placed = placements(txn, request);
        // With two numbers left and three pieces, missing is 1. A zero or negative result means
        // there are enough.
        const int missing = static_cast<int>(placed.size()) - numbers.left(request.type);
        if (missing > 0) throw NumbersShort(request.type, missing);
        const bool receipt = request.type == TransactionType::paymentReceived;
        // Vouchers take their numbers in the order of the pieces, so an advance gets the last one.
        for (const Placement& placement : placed) createPaymentTransaction(event, placement, receipt);
    } else {
        createExpenseTransaction(event, request.categoryName);
    }
    notifyListeners();
}

// Writes one piece as one voucher. Receipt or payment decides which side cash is on; invoice or
// advance decides whether the other leg is the party's own account or the advance account.
void PaymentProvider::createPaymentTransaction(const Event& event, const Placement& placement, bool receipt) {
    const std::int64_t amountPaise = placement.amountPaise;
    const std::optional<std::string>& invoiceNo = placement.invoiceNo;
    const bool advance = !invoiceNo.has_value();
    const std::string cashOrBank =
        VoucherBuilder::cashOrBankAccount(event.companyId, event.modeLabel);
    // Looked up only for an advance, and before the header takes a number.
    const std::string advanceAccount =
        advance ? PostingLegs::advanceAccount(event.companyId, receipt) : std::string();

    Transactions fields =
        eventHeader(event, receipt ? TransactionType::paymentReceived : TransactionType::paymentOut);
    // Left as nullopt for an advance, which belongs to no invoice.
    fields.invoiceRefNo = invoiceNo;
    VoucherBuilder voucher(std::move(fields));

    const std::string& party = event.partyAccountId;
    // The text entered for the payment replaces the fixed one on the party's own leg; cash and
    // advance legs keep theirs.
    const auto partyText = [&](const char* fallback) {
        return event.description.empty() ? std::string(fallback) : event.description;
    };
    // A receipt of 68000 for an invoice debits cash or bank 68000 and credits the customer 68000,
    // lowering what is due.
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
        // The party is named on the leg although the account is the shared advance account, so the
        // amount can still be traced to the customer.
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
    const std::string code = expenseCode(categoryName);
    const std::string cashOrBank =
        VoucherBuilder::cashOrBankAccount(event.companyId, event.modeLabel);
    // Searched on the transaction, unlike the earlier check on the shared database, so a lookup
    // past the cache reads what this posting sees.
    const std::string expense = expenseAccount(event.txn, event.companyId, code);
    AppLogger::i("Expense category " + categoryName + " code " + code + " account " + expense,
                 kPaymentProviderCaller);

    // An expense is never split: one number, one voucher and the full amount, with no party on
    // either leg.
    VoucherBuilder voucher(eventHeader(event, TransactionType::expenses));
    voucher.debit(expense, event.amountPaise, {.description = "Expense"});
    voucher.credit(cashOrBank, event.amountPaise, {.description = "Expense payment"});
    voucher.write(event.txn);
}

}  // namespace qv
