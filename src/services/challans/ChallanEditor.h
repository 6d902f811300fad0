#pragma once

#include "base/Json.h"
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
// stock rules of an outward challan, the e-way bill it may carry, and saving.
//
// Threading as in InvoiceEditor: `begin...`/`apply`/`finish` on the UI thread, the static `read`
// and ChallanSaving on a worker; the one-call forms run every step on the calling thread.
class ChallanEditor {
public:
    static constexpr const char* kDocLabel = "Delivery Challan";
    static constexpr const char* kAddItem = "Add at least one item";
    static constexpr const char* kNoCompany = "Company not configured";

    // What opening reads: a saved challan's lines and its e-way bill.
    struct Loaded {
        std::vector<LineItem> lines{};
        std::optional<Json> ewayBill{};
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
    // The stored e-way bill row of a saved challan, as read when the editor opened.
    std::optional<Json> ewayBill{};
    bool isOutward() const { return supplyType == "OUTWARD"; }
    // What the e-way bill area of a viewed challan offers for its stored e-way bill: "Generate
    // E-Way Bill" without one, "E-Way Bill Actions" for a generated or expired one, "Generate Fresh
    // E-Way Bill" after a cancellation, nothing for any other state.
    std::string ewayBillOffer() const;

    // ---- line entry (see ItemEntryFlow): only goods going out are held to the stock on hand
    ItemEntryFlow::StockRules stockRules() const;
    EditorOutcome addOrUpdateItem(const ConfirmQuestion& confirm);

    // ---- saving
    // The record the editor stands for now (the save, the preview and the e-way bill use it).
    Challan buildChallan() const;
    std::variant<EditorOutcome, ChallanDraft> beginSave();
    EditorOutcome finish(const SaveResult& result);
    EditorOutcome saveChallan();

private:
    std::optional<Challan> challan_;
    DocumentEditorCore core_;
};

}  // namespace qv
