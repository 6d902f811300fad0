/*
 * Builds the rows of a paged invoice list for one document type and company, and decides what each
 * row says about payment and returns. The plain list and the search both hand KeyedPages a loader
 * that holds a copy of this state, reads the selected year and fetches the invoices after a key.
 * The fetched invoices then pass through one row builder, which asks the ledger and the return
 * notes for the status of the posted ones. The rules that turn amounts into status words work on
 * their arguments alone, apart from the lookups that feed them.
 */
#include "services/invoices/InvoiceListState.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "base/LocalTime.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/documents/InvoiceRepo.h"
#include "db/ledger/TransactionRepo.h"
#include "db/masters/PartyRepo.h"
#include "domain/TextUtil.h"
#include "domain/TransactionType.h"
#include "services/lists/KeyedPages.h"
#include "services/settings/StorageService.h"

namespace qv {

namespace {

constexpr const char* kInvoiceListCaller = "InvoiceScreen";

// Read again for each page, so a year changed between two pages applies from the next one. A
// missing and an empty setting both count as no selection and throw.
std::string invoiceListYear() {
    const std::optional<std::string> fyId = StorageService::getKey("selectedFyId");
    if (!fyId || fyId->empty()) throw AppError("No financial year is selected");
    return *fyId;
}

// The id follows the date in the key, so two invoices of the same date can still be told apart
// where a page ends.
PageKey invoiceListKey(const Json& row) {
    return PageKey{row.value("doc_date", std::int64_t(0)), row.value("doc_id", "")};
}

}  // namespace

InvoiceListState::InvoiceListState(std::string docType, std::string companyId)
    : docType_(std::move(docType)), companyId_(std::move(companyId)) {}

std::string InvoiceListState::title() const {
    return docType_ == TransactionType::purchase ? "Purchase Invoice" : "Sale Invoice";
}

std::vector<Json> InvoiceListState::rowsOf(const std::vector<Invoice>& invoices, const std::string& fyId) const {
    std::vector<Json> rows;
    for (const Invoice& invoice : invoices) {
        Json row = invoice.toJson();
        // Other rows go out without the payment status key, so whoever reads a row must cope with
        // its absence.
        if (invoice.status == "POSTED")
            row[kPaymentStatusKey] = verifyStatus(invoice, docType_, companyId_, fyId, Clock::now());
        rows.push_back(std::move(row));
    }
    return rows;
}

PageFetch InvoiceListState::pages() const {
    return KeyedPages::fetch(
        [state = *this](const std::optional<PageKey>& after) { return state.page(invoiceListYear(), after); },
        invoiceListKey);
}

std::vector<Json> InvoiceListState::page(const std::string& fyId, const std::optional<PageKey>& after) const {
    return rowsOf(InvoiceRepo::getPageAfter(docType_, fyId, companyId_, after), fyId);
}

std::optional<PageFetch> InvoiceListState::search(const std::string& text) const {
    // The trimmed text is what the loader keeps, so " 17 " and "17" run the same search.
    const std::string trimmed(TextUtil::trim(text));
    if (trimmed.empty()) return std::nullopt;
    return KeyedPages::fetch(
        [state = *this, trimmed](const std::optional<PageKey>& after) {
            return state.searchPage(trimmed, invoiceListYear(), after);
        },
        invoiceListKey);
}

std::vector<Json> InvoiceListState::searchPage(const std::string& trimmed, const std::string& fyId,
                                               const std::optional<PageKey>& after) const {
    return rowsOf(InvoiceRepo::searchInvoices(trimmed, docType_, fyId, companyId_, after), fyId);
}

// The early answers come in a fixed order: an invoice without a number reads "DRAFT" even when it
// is cancelled, and a cancelled one is settled before any ledger read.
std::string InvoiceListState::verifyStatus(const Invoice& invoice, const std::string& docType,
                                           const std::string& companyId, const std::string& fyId, std::int64_t nowMs) {
    if (!invoice.docNumber || invoice.docNumber->empty()) return "DRAFT";
    if (invoice.isCancelled == 1) return "CANCELLED";
    // Without a company or a party there is no account to look up, so the full amount is taken as
    // still owed. A party without an account ends the same way below.
    if (companyId.empty() || !invoice.partyId) return "UNPAID";
    try {
        const InvoiceListState state(docType, companyId);
        const Party party = PartyRepo::getCustomerById(*invoice.partyId, state.partyType(), companyId);
        if (!party.accountId || party.accountId->empty()) return "UNPAID";
        // The invoice's own year wins; the year of the list only fills in when the invoice carries
        // none.
        const std::int64_t outstanding =
            TransactionRepo::getSettledOutstanding(*party.accountId, *invoice.docNumber,
                                                   invoice.fyId.empty() ? fyId : invoice.fyId, companyId);
        // Any type other than purchase is judged as a sale. verifyReturn catches its own failures
        // and answers "No Return", so unreadable notes still leave a status based on the ledger.
        return paymentStatus(docType != TransactionType::purchase, invoice.payableAmountPaise, outstanding,
                             isOverdue(nowMs, invoice.dueDate), verifyReturn(invoice, docType, companyId));
    } catch (const std::exception& e) {
        // The failure stays with this one invoice, and the other rows of the page still get their
        // status.
        AppLogger::e("verifyStatus error: ", kInvoiceListCaller, e.what());
        return "UNKNOWN";
    }
}

std::string InvoiceListState::verifyReturn(const Invoice& invoice, const std::string& docType,
                                           const std::string& companyId) {
    if (invoice.isCancelled == 1 || companyId.empty()) return "No Return";
    try {
        const InvoiceListState state(docType, companyId);
        std::int64_t returned = 0;
        // A draft note has returned nothing yet.
        for (const CreditDebitNote& note : CreditDebitNoteRepo::getNotesNaming(
                 invoice.docId, invoice.docNumber.value_or(""), invoice.fyId, state.noteType(), companyId))
            if (note.status == "POSTED") returned += note.payableAmountPaise;
        return returnStatus(returned, invoice.payableAmountPaise);
    } catch (const std::exception& e) {
        AppLogger::e("Verifyreturn error: ", kInvoiceListCaller, e.what());
        return "No Return";
    }
}

bool InvoiceListState::isOverdue(std::int64_t nowMs, std::int64_t dueDate) {
    const std::tm due = LocalTime::fields(dueDate);
    // The limit is the start of the day after the due date, so an invoice due at any hour of 10
    // March turns overdue as 11 March begins. For a due date on the 31st this passes day 32 and
    // counts on LocalTime::at to carry it into the next month.
    return nowMs >= LocalTime::at(due.tm_year + 1900, due.tm_mon + 1, due.tm_mday + 1);
}

// For a sale with a payable of 10000 paise that is not overdue, 10000 outstanding gives "UNPAID",
// 4000 "PARTIALLY PAID", 0 "PAID", -500 "OVERPAID" and 12000 "Unknown". A purchase reaches the
// same answers with the sign turned round.
std::string InvoiceListState::paymentStatus(bool sale, std::int64_t payable, std::int64_t outstanding, bool overdue,
                                            const std::string& returnStatus) {
    // A return outranks the payment state, even on an overdue invoice.
    if (returnStatus != "No Return") return returnStatus;
    // Seen from the party's side, so a purchase reads like a sale.
    const std::int64_t due = sale ? outstanding : -outstanding;
    // Tested before the comparison with the payable, so an invoice over zero with nothing
    // outstanding reads "PAID" and not "UNPAID".
    if (due == 0) return "PAID";
    if (due < 0) return "OVERPAID";
    if (due > payable) return "Unknown";
    if (due == payable) return overdue ? "OVERDUE" : "UNPAID";
    return overdue ? "OVERDUE" : "PARTIALLY PAID";
}

std::string InvoiceListState::returnStatus(std::int64_t returned, std::int64_t payable) {
    // The test for more than zero keeps an invoice with a zero payable and no notes from counting
    // as fully returned, since 0 >= 0 holds. Against 10000 paise, 2500 returned is partial and
    // 10000 or more is full.
    if (returned > 0 && returned >= payable) return "Fully Returned";
    if (returned > 0) return "Partially Returned";
    return "No Return";
}

// The match is exact, including case. "DRAFT", the return statuses and both spellings of unknown
// fall through to the grey at the end.
std::uint32_t InvoiceListState::chipColour(const std::string& status) {
    if (status == "PAID") return 0x43A047;
    if (status == "PARTIALLY PAID") return 0xF57C00;
    if (status == "UNPAID" || status == "CANCELLED") return 0xE53935;
    if (status == "OVERPAID") return 0x1976D2;
    if (status == "OVERDUE") return 0xD84315;
    return 0x757575;
}

// Editing and removing go together and exclude converting to a return, because they need different
// statuses. A status other than these two leaves the menu with no entry enabled.
InvoiceListState::Menu InvoiceListState::menuOf(const Invoice& invoice) {
    Menu menu;
    menu.edit = invoice.status == "DRAFT";
    menu.remove = invoice.status == "DRAFT";
    menu.convertToReturn = invoice.isCancelled != 1 && invoice.status == "POSTED";
    return menu;
}

// An invoice without a number is asked about as "#DRAFT".
std::string InvoiceListState::deleteQuestion(const Invoice& invoice) {
    const std::string number = invoice.docNumber && !invoice.docNumber->empty() ? *invoice.docNumber : "DRAFT";
    return "Are you sure you want to Delete Invoice #" + number + "?";
}

std::string InvoiceListState::cardTitle(const Invoice& invoice) {
    if (!invoice.docNumber || invoice.docNumber->empty()) return invoice.partyName;
    return invoice.partyName + " (" + *invoice.docNumber + ")";
}

}  // namespace qv
