/*
 * Carries one typed entry into the document's lines. `begin` turns the row's texts into a
 * `Request`, `read` fetches the `Facts` for it, and `finish` tests both against the rules before
 * it replaces the lines. `run` chains the three on one thread. A step that stops hands back an
 * `EditorOutcome`, either with a message or silent when the row already shows one or the user said
 * no. `holdLinesToStock` puts a whole set of lines through the same `holdToStock` test, outside
 * the entry steps.
 */
#include "services/documents/ItemEntryFlow.h"

#include "base/AppLogger.h"
#include "db/masters/ItemRepo.h"
#include "db/stock/ChallanMovements.h"
#include "db/stock/StockLedger.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"
#include "domain/documents/DocumentTax.h"
#include "domain/documents/LineEntry.h"
#include "services/documents/DocumentEditorCore.h"
#include "services/documents/FailureText.h"
#include "services/settings/ConfigService.h"

#include <algorithm>

namespace qv {

namespace {

// A line entry that failed on the way (a price that is no amount, a read that threw).
EditorOutcome itemEntryFailed(const std::exception& e, const char* caller) {
    AppLogger::e("Add/Update item failed: ", caller, e);
    return EditorOutcome::refused("Failed Due to : " + FailureText::of(e));
}

}  // namespace

// The first check that fails decides the outcome, so the order here is the order in which the user
// meets the messages.
std::variant<EditorOutcome, ItemEntryFlow::Request> ItemEntryFlow::begin(DocumentEditorCore& core,
                                                                          const StockRules& rules,
                                                                          const char* caller) {
    ItemRow& row = core.row;
    // The field messages stand next to their fields; nothing else is said.
    if (!row.validateFields()) return EditorOutcome::silent();
    if (!row.selectedItemId || row.selectedItemId->empty()) return EditorOutcome::refused(kSelectItem);
    const std::string& companyId = core.company().companyId;
    if (companyId.empty()) return EditorOutcome::refused(kCompanyNotLoaded);
    const auto quantity = LineEntry::readQuantity(row.qty);
    // The row's own check already refuses such a quantity, but the value is dereferenced below, so
    // it is tested here again.
    if (!quantity || quantity->sign() <= 0) return EditorOutcome::refused(kInvalidQuantity);
    const std::string unit(TextUtil::trim(row.unit));
    if (unit.empty()) return EditorOutcome::refused(kSelectUnit);
    Request request;
    request.itemId = *row.selectedItemId;
    request.companyId = companyId;
    request.rules = rules;
    request.entry.quantity = *quantity;
    request.entry.unit = unit;
    request.entry.editingLineId = row.editingLineId;
    try {
        // The item is not read yet, so its discount type is unknown; "10" becomes 1000, which
        // later counts as 10 rupees in paise or as 10 percent in hundredths.
        request.entry.discountValue = CommonUtil::rupeesToPaise(TextUtil::trim(row.discount));
        request.entry.ratePaise = CommonUtil::rupeesToPaise(TextUtil::trim(row.rate));
    } catch (const std::exception& e) {
        return itemEntryFailed(e, caller);
    }
    return request;
}

ItemEntryFlow::Facts ItemEntryFlow::read(const Request& request) {
    return read(request.itemId, request.companyId, request.rules);
}

ItemEntryFlow::Facts ItemEntryFlow::read(const std::string& itemId, const std::string& companyId,
                                         const StockRules& rules) {
    Facts facts;
    facts.item = ItemRepo::getItemById(itemId, companyId);
    // Without an item, or when no rule looks at stock, both stock figures keep their defaults, so
    // they mean nothing unless `readsStock()` held for these rules.
    if (!facts.item || !rules.readsStock()) return facts;
    facts.availableStock = StockLedger::getAvailableStock(itemId, companyId);
    if (!rules.storedChallanId.empty()) {
        // Goods moved out are counted as negative, so the sign is turned: a challan that moved -5
        // has taken out 5.
        facts.ownTakenOut = -ChallanMovements::getAlreadyMoved(companyId, rules.storedChallanId, itemId);
    }
    return facts;
}

std::optional<EditorOutcome> ItemEntryFlow::holdToStock(const Item& item, const Decimal& needed, const Facts& facts,
                                                        const StockRules& rules, bool negativeStockAllowed,
                                                        const ConfirmQuestion& confirm) {
    // What the stored document already took out comes back before its lines take again, so lines
    // that take no more than that cannot lower the stock: a short item may still be lowered, or the
    // document saved unchanged, whatever other documents did to the stock meanwhile.
    if (needed <= facts.ownTakenOut) return std::nullopt;
    // With 3 in stock and 5 taken out by the stored challan, 8 are usable: needing 5 has already
    // passed above, needing 7 goes on, and needing 9 is a shortage.
    const Decimal usable = facts.usableStock();
    if (rules.refuseShortage && !negativeStockAllowed && needed > usable) {
        return EditorOutcome::refused(kInsufficientStock);
    }
    // Landing exactly on the minimum does not ask: with 8 usable and a minimum of 2, needing 6
    // passes and needing 7 asks. A shortage let through by the negative stock setting still
    // reaches this question.
    if (rules.askBelowMinimum && item.minStock > usable - needed) {
        const std::string message = "Only " + usable.toString() +
                                    " available; this will reduce below min threshold of " +
                                    item.minStock.toString() + " " + rules.afterWhat;
        // With no way to ask, the answer counts as "no".
        if (!confirm || !confirm(kMinStockTitle, message)) return EditorOutcome::silent();
    }
    return std::nullopt;
}

std::optional<EditorOutcome> ItemEntryFlow::holdLinesToStock(const std::vector<LineItem>& lines,
                                                             const std::string& companyId, const StockRules& rules,
                                                             bool negativeStockAllowed,
                                                             const ConfirmQuestion& confirm) {
    if (!rules.readsStock()) return std::nullopt;
    // Items already tested. The needed quantity is worked out from the full set of lines, so an
    // item on several lines is read once and asked about at most once.
    std::vector<std::string> held;
    for (const LineItem& line : lines) {
        if (line.itemId.empty() || std::find(held.begin(), held.end(), line.itemId) != held.end()) continue;
        held.push_back(line.itemId);
        const Facts facts = read(line.itemId, companyId, rules);
        // An item no longer in the masters has no stock to hold its lines to.
        if (!facts.item) continue;
        const Decimal needed = LineEntry::quantityOf(lines, *facts.item);
        // The first item that stops ends the walk; the items after it are neither read nor asked
        // about.
        if (auto stop = holdToStock(*facts.item, needed, facts, rules, negativeStockAllowed, confirm)) return stop;
    }
    return std::nullopt;
}

// `rules` must be the ones the facts were read with, because facts read without stock would make a
// shortage rule compare against empty figures. The document's lines change only after the last
// check has passed.
EditorOutcome ItemEntryFlow::finish(DocumentEditorCore& core, const Request& request, const Facts& facts,
                                    const StockRules& rules, const ConfirmQuestion& confirm, const char* caller) {
    try {
        if (!facts.item) return EditorOutcome::silent();
        const Item& item = *facts.item;
        const std::int64_t gross = DocumentTax::gross(request.entry.ratePaise, request.entry.quantity);
        // Before anything is worked out from it: a gross beyond the ceiling is no sale.
        if (!core.row.checkLineWithin(gross)) return EditorOutcome::silent();
        if (!core.row.checkDiscountWithin(item, gross, request.entry.discountValue)) return EditorOutcome::silent();
        // The stock rules look at what the whole document would hold of the item after this entry,
        // not at the entry alone.
        const Decimal onDocument = LineEntry::quantityAfterEntry(core.lines, item, request.entry);
        if (auto stop = holdToStock(item, onDocument, facts, rules,
                                    core.config().getBool("item_allow_negative_stock"), confirm)) {
            return *stop;
        }
        // The entry goes into a copy, so a total beyond the ceiling, or an exception on the way,
        // leaves the document's lines as they were.
        std::vector<LineItem> lines = core.lines;
        LineEntry::apply(lines, item, request.entry, request.companyId, core.isInterState(),
                         core.config().getBool("tax_cess_isApplicable"));
        const std::int64_t documentTotal = DocumentTax::totals(lines, core.isInterState(), false).grandTotalPaise;
        if (!core.row.checkLinesWithin(lines, documentTotal)) return EditorOutcome::silent();
        core.lines = std::move(lines);
        return core.lineEntered();
    } catch (const std::exception& e) {
        return itemEntryFailed(e, caller);
    }
}

EditorOutcome ItemEntryFlow::run(DocumentEditorCore& core, const StockRules& rules, const ConfirmQuestion& confirm,
                                 const char* caller) {
    auto begun = begin(core, rules, caller);
    if (auto* refusal = std::get_if<EditorOutcome>(&begun)) return *refusal;
    const auto& request = std::get<Request>(begun);
    // `finish` turns its own exceptions into a refusal, but `read` lets them through, so they are
    // caught here.
    try {
        return finish(core, request, read(request), rules, confirm, caller);
    } catch (const std::exception& e) {
        return itemEntryFailed(e, caller);
    }
}

}  // namespace qv
