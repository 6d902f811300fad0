/*
 * Carries a delivery challan from opening, through editing, to a draft for saving and back.
 * Opening goes read() then apply(); saving goes beginSave(), ChallanSaving::run(), then finish().
 * Parties, lines and totals live in the shared core, while supply type, purpose and transport are
 * kept here and compared with a snapshot to detect unsaved input. The core's saving flag, set when
 * a draft is handed out, stops a second save from starting meanwhile.
 */
#include "services/challans/ChallanEditor.h"

#include "base/AppLogger.h"
#include "db/documents/DocumentLines.h"
#include "domain/TextUtil.h"
#include "services/challans/ChallanSaving.h"
#include "services/documents/DocumentParty.h"
#include "services/documents/DocumentPrefix.h"
#include "services/documents/EditorSteps.h"
#include "services/settings/ConfigService.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

constexpr const char* kChallanEditorCaller = "ChallanEditor";

std::string challanTrimmed(const std::string& text) { return std::string(TextUtil::trim(text)); }

// An empty GSTIN is stored as absent; consigneeOf() turns it back into empty text on opening.
std::optional<std::string> challanTextOrNone(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// The consignee as the challan stores it: no party id, the shipping address, pincode and state.
DocumentParty consigneeOf(const Challan& c) {
    return {std::nullopt, c.partyName, c.partyMobile, c.partyGstin.value_or(""), c.shipPartyAddress.value_or(""),
            c.shipPartyPincode.value_or(""), c.partyState, false};
}

}  // namespace

ChallanEditor::ChallanEditor(Company company, std::optional<Challan> challan, bool readOnly, ScreenMode mode)
    : ChallanEditor(std::move(company), std::move(challan), readOnly, mode, ConfigService::instance()) {}

// The core's initialiser reads challan_, which has already been moved into place because it is
// declared before core_. Swapping those two members would hand the core an unbuilt optional.
ChallanEditor::ChallanEditor(Company company, std::optional<Challan> challan, bool readOnly, ScreenMode mode,
                             const ConfigService& config)
    : challan_(std::move(challan)),
      core_(std::move(company), challan_, readOnly, mode, config,
            {.roundOffByDefault = false, .entryDiscount = true, .storedFollowsPayable = false}) {}

ChallanEditor::Loaded ChallanEditor::read(const Company& company, const std::optional<Challan>& challan) {
    Loaded loaded;
    // A new challan, or one without a company, has no lines to fetch and gets an empty result.
    if (!challan || company.companyId.empty()) return loaded;
    try {
        loaded.lines = DocumentLines::getLineItems(challan->docId, ChallanSaving::kDocType, company.companyId);
    } catch (const std::exception& e) {
        AppLogger::e("Item load failed: ", kChallanEditorCaller, e);
    }
    return loaded;
}

// For a new challan only the last two steps run, leaving the field defaults in place.
void ChallanEditor::apply(const Loaded& loaded) {
    if (challan_) {
        const Challan& c = *challan_;
        docNumber = c.docNumber;
        supplyType = c.supplyType;
        purpose = c.purpose;
        transport = ChallanTransport::of(c);
        core_.docDate = c.docDate;
        // The tax side a stored challan was made on is the one its stored IGST shows.
        core_.copyParties(DocumentParty{}, consigneeOf(c), std::nullopt, c.placeOfSupply, c.igstPaise > 0);
        core_.lines = loaded.lines;
    }
    core_.opened();
    // The snapshot is taken after the stored values are in, otherwise merely opening a challan
    // would count as unsaved input.
    savedOwn_ = ownInput();
}

void ChallanEditor::load() { apply(read(core_.company(), challan_)); }

bool ChallanEditor::hasUnsavedInput() const {
    if (core_.hasUnsavedInput()) return true;
    // The document number is not part of this comparison, so changing it alone does not register
    // here.
    return !core_.loading && !core_.readOnly() && ownInput() != savedOwn_;
}

void ChallanEditor::markSaved() {
    core_.markSaved();
    savedOwn_ = ownInput();
}

void ChallanEditor::transportEdited() {
    // Editing can clear or reword a refusal already shown but never raises a first one; that
    // happens in beginSave().
    if (!vehicleError.empty()) vehicleError = transport.vehicleNoError().value_or("");
}

ItemEntryFlow::StockRules ChallanEditor::stockRules() const {
    // A new challan passes an empty id, having no earlier movements to count back.
    return ChallanSaving::stockRules(supplyType, challan_ ? challan_->docId : std::string());
}

EditorOutcome ChallanEditor::addOrUpdateItem(const ConfirmQuestion& confirm) {
    return ItemEntryFlow::run(core_, stockRules(), confirm, kChallanEditorCaller);
}

Challan ChallanEditor::buildChallan() const {
    const DocumentTotals t = core_.totals();
    const DocumentParty consignee = core_.parties().ship().trimmed();
    Challan c;
    c.docId = challan_ ? challan_->docId : core_.newDocId();
    c.companyId = core_.company().companyId;
    c.supplyType = supplyType;
    c.docNumber = challanTrimmed(docNumber);
    c.docDate = core_.docDate;
    c.partyName = consignee.name;
    c.partyGstin = challanTextOrNone(consignee.gstin);
    c.partyMobile = consignee.mobile;
    c.shipPartyAddress = consignee.address;
    c.shipPartyPincode = consignee.pincode;
    c.partyState = consignee.state;
    c.placeOfSupply = core_.placeOfSupply();
    // Payable is assigned after this call, so the sum below stands whatever the call stores:
    // taxable 100000 and tax 18000 paise give 118000.
    DocumentEditorCore::storeAmountsInto(c, t);
    // A challan bills nothing: no round-off, never below nothing.
    c.payableAmountPaise = std::max<std::int64_t>(0, t.taxableAmountPaise + t.totalTaxPaise);
    transport.storeInto(c);
    c.purpose = purpose;
    // Saving again keeps the first creation time and moves only the update time.
    c.createdAt = challan_ ? challan_->createdAt : Clock::now();
    c.updatedAt = Clock::now();
    c.deviceId = DeviceContext::deviceId();
    return Challan::create(c);
}

std::variant<EditorOutcome, ChallanDraft> ChallanEditor::beginSave() {
    // A repeated press during a save, or a read-only editor, is ignored without a message.
    if (core_.saving || core_.readOnly()) return EditorOutcome::silent();
    if (core_.lines.empty()) return EditorOutcome::refused(kAddItem);
    if (core_.company().companyId.empty()) return EditorOutcome::refused(kNoCompany);
    vehicleError = transport.vehicleNoError().value_or("");
    if (!vehicleError.empty()) return EditorOutcome::silent();
    ChallanDraft draft;
    draft.record = buildChallan();
    // The lines are copied, so the worker does not touch the editor's own while the screen draws
    // them.
    draft.lines = core_.lines;
    draft.stored = challan_.has_value();
    draft.prefix = DocumentPrefix::of(ChallanSaving::kDocType, core_.config());
    draft.negativeStockAllowed = core_.config().getBool("item_allow_negative_stock");
    // Set after the last refusal, so a refused save leaves the editor free to try again.
    core_.saving = true;
    return draft;
}

EditorOutcome ChallanEditor::finish(const SaveResult& result) {
    // The number is taken over even when the outcome is an error, because ChallanSaving::run()
    // records it before writing the challan.
    if (result.issuedNumber) docNumber = *result.issuedNumber;
    return core_.saveEnded(result);
}

EditorOutcome ChallanEditor::saveChallan(const ConfirmQuestion& confirm) {
    return EditorSteps::runHere(beginSave(),
                                [&confirm](const ChallanDraft& draft) { return ChallanSaving::run(draft, confirm); },
                                [this](const SaveResult& result) { return finish(result); });
}

}  // namespace qv
