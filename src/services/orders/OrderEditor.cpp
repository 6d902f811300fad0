/*
 * Runs the order editor in three steps: what is on disk or in the widgets is gathered, the work is
 * done on that copy, and the result is taken back. Opening goes through read, which touches no
 * member, and then apply, which puts what was read into core_. Saving goes through beginSave,
 * which refuses bad input or copies the editor into an OrderDraft, then OrderSaving::run on that
 * draft, then finish. The flag core_.saving is raised by beginSave and turns a second beginSave
 * away, so a caller that got a draft must hand its result to finish.
 */
#include "services/orders/OrderEditor.h"

#include "base/AppLogger.h"
#include "base/Clock.h"
#include "db/documents/DocumentLines.h"
#include "domain/AmountLimit.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"
#include "domain/TransactionType.h"
#include "services/documents/DocumentDates.h"
#include "services/documents/DocumentPrefix.h"
#include "services/documents/EditorSteps.h"
#include "services/orders/OrderSaving.h"
#include "services/settings/ConfigService.h"

#include <utility>

namespace qv {

namespace {

constexpr const char* kOrderEditorCaller = "OrderEditor";

std::string orderTrimmed(const std::string& text) { return std::string(TextUtil::trim(text)); }

}  // namespace

OrderEditor::OrderEditor(Company company, std::optional<Order> order, std::string orderType, bool readOnly,
                         ScreenMode mode)
    : OrderEditor(std::move(company), std::move(order), std::move(orderType), readOnly, mode,
                  ConfigService::instance()) {}

// The initialisers depend on the declaration order in the header: order_ comes before core_, so
// core_ is built from the order already moved into place. Declaring core_ first would hand it an
// unconstructed optional.
OrderEditor::OrderEditor(Company company, std::optional<Order> order, std::string orderType, bool readOnly,
                         ScreenMode mode, const ConfigService& config)
    : order_(std::move(order)),
      orderType_(std::move(orderType)),
      // A stored order's advance is the one its voucher booked: it no longer follows the total.
      core_(std::move(company), order_, readOnly, mode, config,
            {.roundOffByDefault = false, .entryDiscount = true, .storedFollowsPayable = false}) {
    // Counted from the document date core_ has just set up; for a stored order apply later passes
    // the order's own due date.
    core_.dueDate = DocumentDates::afterDays(core_.docDate, config, "order_expected_delivery_Date");
}

// Tested against the purchase type alone, so any other type text is handled as a sale order.
bool OrderEditor::isSaleOrder() const { return orderType_ != TransactionType::purchaseOrder; }

std::string OrderEditor::docLabel() const { return isSaleOrder() ? "Sale Order" : "Purchase Order"; }

std::string OrderEditor::partyType() const { return isSaleOrder() ? "Customer" : "Supplier"; }

OrderEditor::Loaded OrderEditor::read(const Company& company, const std::optional<Order>& order) {
    Loaded loaded = DocumentOpening::read(company, order, kOrderEditorCaller);
    if (!order || company.companyId.empty()) return loaded;
    try {
        // Has its own catch, so a failure here keeps the bank and party already held in loaded.
        loaded.lines = DocumentLines::getLineItems(order->orderEntryId, order->orderType, company.companyId);
    } catch (const std::exception& e) {
        AppLogger::e("Item load failed: ", kOrderEditorCaller, e);
    }
    return loaded;
}

void OrderEditor::apply(const Loaded& loaded) {
    core_.primaryBank = loaded.primaryBank;
    if (order_) {
        const Order& o = *order_;
        orderNumber = o.orderNum;
        core_.restoreParties(o, loaded.party);
        // The sixth value says the order is fully covered by its advance: with a total of 50000
        // paise, an advance of 50000 gives true and 49999 gives false. A total of zero gives false
        // even though an advance of zero equals it.
        core_.restoreHeader({"", o.orderDate, o.dueDate, o.notes, o.paymentMode,
                             o.grandTotalPaise >= 1 && o.advancePaise >= o.grandTotalPaise, o.roundOffPaise},
                            loaded.lines);
        // No advance shows as an empty field rather than a zero amount.
        core_.received = o.advancePaise > 0 ? CommonUtil::paiseToRupees(o.advancePaise) : "";
    }
    // Called last and for new orders too, once the parties, header, lines and advance are in
    // place.
    core_.opened();
}

void OrderEditor::load() { apply(read(core_.company(), order_)); }

ItemEntryFlow::StockRules OrderEditor::stockRules() const {
    return {isSaleOrder(), isSaleOrder(), "after sale"};
}

EditorOutcome OrderEditor::addOrUpdateItem(const ConfirmQuestion& confirm) {
    return ItemEntryFlow::run(core_, stockRules(), confirm, kOrderEditorCaller);
}

// Can throw on the typed text; beginSave calls it inside its try and turns the exception into a
// refusal.
std::int64_t OrderEditor::advancePaise() const {
    return AmountLimit::requirePaise(CommonUtil::rupeesToPaise(TextUtil::trim(core_.received)));
}

Order OrderEditor::buildOrder(std::int64_t advance) const {
    const std::int64_t now = Clock::now();
    Order o;
    // The figures go in first, so the assignments below have the last word on the fields they set.
    core_.storeFiguresInto(o);
    // The id is fixed before saving because OrderSaving asks for the number and stores the lines
    // under it.
    o.orderEntryId = order_ ? order_->orderEntryId : core_.newDocId();
    o.companyId = core_.company().companyId;
    o.orderNum = orderTrimmed(orderNumber);
    o.orderType = orderType_;
    o.orderDate = core_.docDate;
    o.dueDate = core_.dueDate;
    // An edit keeps the advance its first save booked; no voucher follows a change of it.
    o.advancePaise = order_ ? order_->advancePaise : advance;
    o.notes = orderTrimmed(core_.notes);
    // An edit carries the status seen at opening, which lets the save notice that the stored order
    // has moved on since.
    o.status = order_ ? order_->status : core_.config().getValue("order_default_status", "DRAFT");
    o.createdAt = order_ ? order_->createdAt : now;
    o.updatedAt = now;
    return Order::create(o);
}

std::variant<EditorOutcome, OrderDraft> OrderEditor::beginSave() {
    // A repeated click during a save, or a save in a read-only editor, ends without a message.
    if (core_.saving || core_.readOnly()) return EditorOutcome::silent();
    if (auto missing = core_.missingParty()) return EditorOutcome::refused(*missing);
    if (core_.lines.empty()) return EditorOutcome::refused(kNoLines);
    if (core_.company().companyId.empty()) return EditorOutcome::refused(kNoCompany);
    const PartyBinding& parties = core_.parties();
    if (!parties.bill().partyId || !parties.billPartyAccountId()) return EditorOutcome::refused(kNoAccount);
    OrderDraft draft;
    try {
        draft.record = buildOrder(advancePaise());
        // An empty number makes OrderSaving::run skip its duplicate check for a new order, which
        // gets its number from the server in any case.
        if (core_.keptNumberLeftItsYear()) draft.record.orderNum.clear();
    } catch (const std::exception& e) {
        return EditorOutcome::refused(std::string("Order save failed: ") + e.what());
    }
    draft.lines = core_.lines;
    draft.stored = order_;
    draft.prefix = DocumentPrefix::of(orderType_, core_.config());
    draft.billPartyAccountId = *parties.billPartyAccountId();
    // Raised only after every refusal above, so a refused attempt leaves the editor free to try
    // again.
    core_.saving = true;
    return draft;
}

EditorOutcome OrderEditor::finish(const SaveResult& result) {
    // Taken before looking at success, because a save can fail after its number was issued and the
    // field must still show that number.
    if (result.issuedNumber) orderNumber = *result.issuedNumber;
    return core_.saveEnded(result);
}

EditorOutcome OrderEditor::saveOrder() {
    return EditorSteps::runHere(beginSave(), [](const OrderDraft& draft) { return OrderSaving::run(draft); },
                                [this](const SaveResult& result) { return finish(result); });
}

}  // namespace qv
