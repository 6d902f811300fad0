/*
 * Turns the texts of the entry row into a document line. The first step copies what it needs into
 * a Request, so the database step never touches the core; the last step checks and merges against
 * the core's lines as they are by then. Until the merge, a refusal or a silent end leaves the
 * lines alone and does not clear the row.
 */
#include "services/documents/DocumentItemEntry.h"

#include "base/AppLogger.h"
#include "db/masters/ItemRepo.h"
#include "db/stock/StockLedger.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"
#include "domain/documents/DocumentTax.h"
#include "services/documents/DocumentEditorCore.h"
#include "services/documents/FailureText.h"
#include "services/settings/ConfigService.h"

namespace qv {

namespace {

// A line entry that failed on the way (a price that is no amount, a read that threw).
EditorOutcome documentItemEntryFailed(const std::exception& e, const char* caller) {
    AppLogger::e("Add/Update item failed: ", caller, e);
    return EditorOutcome::refused("Failed Due to : " + FailureText::of(e));
}

}  // namespace

std::variant<EditorOutcome, DocumentItemEntry::Request> DocumentItemEntry::begin(DocumentEditorCore& core,
                                                                                 const char* caller) {
    ItemRow& row = core.row;
    // The field messages stand next to their fields; nothing else is said.
    if (!row.validateFields()) return EditorOutcome::silent();
    if (!row.selectedItemId || row.selectedItemId->empty()) return EditorOutcome::refused(kSelectItem);
    const std::string& companyId = core.company().companyId;
    if (companyId.empty()) return EditorOutcome::refused(kCompanyNotLoaded);
    const auto quantity = Decimal::parse(TextUtil::trim(row.qty));
    // A text that does not parse and a quantity of 0 or less are refused alike, so later steps can
    // count on a positive quantity.
    if (!quantity || quantity->sign() <= 0) return EditorOutcome::refused(kInvalidQuantity);
    const std::string unit(TextUtil::trim(row.unit));
    if (unit.empty()) return EditorOutcome::refused(kSelectUnit);
    Request request{*row.selectedItemId, companyId, {}};
    request.entry.quantity = *quantity;
    request.entry.unit = unit;
    request.entry.editingLineId = row.editingLineId;
    // Both conversions throw on a text that is no amount; the catch turns that into a refusal. A
    // rate of 12.50 rupees becomes 1250 paise.
    try {
        request.entry.discountValue = CommonUtil::rupeesToPaise(TextUtil::trim(row.discount));
        request.entry.ratePaise = CommonUtil::rupeesToPaise(TextUtil::trim(row.rate));
    } catch (const std::exception& e) {
        return documentItemEntryFailed(e, caller);
    }
    return request;
}

// Stock is read just for an item that was found; otherwise it keeps its default, which finish does
// not use because it leaves first on a missing item. Exceptions pass to the caller.
DocumentItemEntry::Facts DocumentItemEntry::read(const Request& request) {
    Facts facts;
    facts.item = ItemRepo::getItemById(request.itemId, request.companyId);
    if (facts.item) facts.availableStock = StockLedger::getAvailableStock(request.itemId, request.companyId);
    return facts;
}

EditorOutcome DocumentItemEntry::finish(DocumentEditorCore& core, const Request& request, const Facts& facts,
                                        StockChecks checks, const ConfirmQuestion& confirm, const char* caller) {
    try {
        if (!facts.item) return EditorOutcome::silent();
        const Item& item = *facts.item;
        const std::int64_t gross = DocumentTax::gross(request.entry.ratePaise, request.entry.quantity);
        if (!core.row.checkDiscountWithin(item, gross, request.entry.discountValue)) return EditorOutcome::silent();
        // The checks below use the item's quantity on the whole document once this entry is in,
        // not the entry alone. With 10 in stock, 10 on the document still passes the limit and 11
        // is refused.
        const Decimal onDocument = LineEntry::quantityAfterEntry(core.lines, item, request.entry);
        if (checks.limitToStock && !core.config().getBool("item_allow_negative_stock") &&
            onDocument > facts.availableStock) {
            return EditorOutcome::refused(kInsufficientStock);
        }
        // With 10 in stock and a minimum of 3, 8 on the document leaves 2 and asks; 7 leaves
        // exactly 3 and does not.
        if (checks.warnBelowMinimum && item.minStock > facts.availableStock - onDocument) {
            const std::string message = "Only " + facts.availableStock.toString() +
                                        " available; this will reduce below min threshold of " +
                                        item.minStock.toString() + " after sale";
            // A missing confirm callback counts as a no, so the entry ends without a change.
            if (!confirm || !confirm(kMinStockTitle, message)) return EditorOutcome::silent();
        }
        // The tax side and the cess setting are read now, not in begin, so a party changed in
        // between is taken into account.
        LineEntry::apply(core.lines, item, request.entry, request.companyId, core.isInterState(),
                         core.config().getBool("tax_cess_isApplicable"));
        return core.lineEntered();
    } catch (const std::exception& e) {
        return documentItemEntryFailed(e, caller);
    }
}

EditorOutcome DocumentItemEntry::enterHere(DocumentEditorCore& core, StockChecks checks,
                                           const ConfirmQuestion& confirm, const char* caller) {
    auto begun = begin(core, caller);
    if (auto* refusal = std::get_if<EditorOutcome>(&begun)) return *refusal;
    const auto& request = std::get<Request>(begun);
    // This catch is for read, which handles no exception itself; begin and finish turn their own
    // failures into outcomes.
    try {
        return finish(core, request, read(request), checks, confirm, caller);
    } catch (const std::exception& e) {
        return documentItemEntryFailed(e, caller);
    }
}

}  // namespace qv
