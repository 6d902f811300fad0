#pragma once

#include "domain/Challan.h"
#include "domain/Company.h"
#include "domain/LineItem.h"
#include "domain/ScreenMode.h"
#include "services/challans/ChallanDraft.h"
#include "services/challans/ChallanTransport.h"
#include "services/documents/DocumentEditorCore.h"
#include "services/documents/EditorOutcome.h"
#include "services/documents/ItemEntryFlow.h"
#include "services/documents/SaveResult.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qv {

class ConfigService;

// The delivery challan editor (outward and inward) without its widgets. What every document editor
// shares (the consignee as its one party, lines and the entry row, totals) is its
// DocumentEditorCore; the challan's own are its number, supply type and purpose, transport, the
// stock rules of an outward challan, and saving.
//
// Threading as in InvoiceEditor: `begin...`/`apply`/`finish` on the UI thread, the static `read`
// and ChallanSaving on a worker; the one-call forms run every step on the calling thread.
class ChallanEditor {
public:
    static constexpr const char* kDocLabel = "Delivery Challan";
    static constexpr const char* kAddItem = "Add at least one item";
    static constexpr const char* kNoCompany = "Company not configured";

    // What opening reads: a saved challan's lines (its e-way bill is the e-document bar's to read).
    struct Loaded {
        std::vector<LineItem> lines{};
    };

    ChallanEditor(Company company, std::optional<Challan> challan, bool readOnly, ScreenMode mode);
    ChallanEditor(Company company, std::optional<Challan> challan, bool readOnly, ScreenMode mode,
                  const ConfigService& config);

    DocumentEditorCore& core() { return core_; }
    const DocumentEditorCore& core() const { return core_; }
    const std::optional<Challan>& challan() const { return challan_; }

    // ---- opening
    // Failures are logged and leave the part out: the editor opens with what could be read.
    static Loaded read(const Company& company, const std::optional<Challan>& challan);
    void apply(const Loaded& loaded);
    void load();

    // ---- the challan's own fields
    std::string docNumber = "DC-001";
    std::string supplyType = "OUTWARD";  // or "INWARD"
    std::string purpose = "JOB_WORK";    // "TRANSFER", "RETURN", "APPROVAL"
    ChallanTransport transport{};
    bool isOutward() const { return supplyType == "OUTWARD"; }
    // The refusal shown under the Vehicle No field; empty when none.
    std::string vehicleError{};
    // After a transport edit: a refusal stays only while the entry still earns it.
    void transportEdited();

    // ---- unsaved input: the core's and the challan's own fields, against opening or the last save
    bool hasUnsavedInput() const;
    void markSaved();

    // ---- line entry (see ItemEntryFlow): only goods going out are held to the stock on hand, and
    // a stored challan's own goods count back into it
    ItemEntryFlow::StockRules stockRules() const;
    EditorOutcome addOrUpdateItem(const ConfirmQuestion& confirm);

    // ---- saving
    // The record the editor stands for now (the save, the preview and the e-way bill use it).
    Challan buildChallan() const;
    // A vehicle number that no vehicle carries is refused under its field (`vehicleError`),
    // before a number is drawn.
    std::variant<EditorOutcome, ChallanDraft> beginSave();
    EditorOutcome finish(const SaveResult& result);
    // Saving holds the lines to the stock again (ChallanSaving) and asks its question through `confirm`.
    EditorOutcome saveChallan(const ConfirmQuestion& confirm);

private:
    struct OwnInput {
        std::string supplyType, purpose;
        ChallanTransport transport;
        bool operator==(const OwnInput&) const = default;
    };
    OwnInput ownInput() const { return {supplyType, purpose, transport}; }

    std::optional<Challan> challan_;
    DocumentEditorCore core_;
    OwnInput savedOwn_{ownInput()};
};

}  // namespace qv
