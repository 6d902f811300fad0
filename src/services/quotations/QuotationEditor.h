#pragma once

#include "domain/Company.h"
#include "domain/QuoProforma.h"
#include "domain/ScreenMode.h"
#include "services/documents/DocumentEditorCore.h"
#include "services/documents/DocumentOpening.h"
#include "services/documents/EditorOutcome.h"
#include "services/documents/ItemEntryFlow.h"
#include "services/documents/OrderReference.h"
#include "services/documents/SaveResult.h"
#include "services/quotations/QuotationDraft.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace qv {

class ConfigService;

// The quotation and proforma invoice editor without its widgets. What every document editor shares
// (parties, lines and the entry row, notes, round-off, totals) is its DocumentEditorCore, whose due
// date is the validity date here; the document's own are its type and label, its number, the
// order a proforma is copied from, and saving. It never posts and never looks at stock.
//
// Threading as in InvoiceEditor: `begin...`/`apply...`/`finish` on the UI thread, the static
// `read...` and QuotationSaving on a worker; the one-call forms run every step on the calling thread.
class QuotationEditor {
public:
    static constexpr const char* kQuotation = "QUOTATION";
    static constexpr const char* kProforma = "PROFORMA_INVOICE";
    static constexpr const char* kNoLines = "Document must contain at least one item";

    using Loaded = DocumentOpening::Read;

    QuotationEditor(Company company, std::optional<QuoProforma> document, std::string docType, bool readOnly,
                    ScreenMode mode);
    QuotationEditor(Company company, std::optional<QuoProforma> document, std::string docType, bool readOnly,
                    ScreenMode mode, const ConfigService& config);

    DocumentEditorCore& core() { return core_; }
    const DocumentEditorCore& core() const { return core_; }

    // "Quotation" for a quotation, "Proforma Invoice" for anything else.
    static std::string resolveLabel(const std::string& docType);
    const std::string& docType() const { return docType_; }
    const std::string& docLabel() const { return docLabel_; }
    bool isProforma() const { return docType_ != kQuotation; }
    const std::optional<QuoProforma>& document() const { return document_; }

    // ---- opening
    static Loaded read(const Company& company, const std::optional<QuoProforma>& document);
    void apply(const Loaded& loaded);
    void load();

    // The number text: the stored number ("DRAFT" for a stored document without one), empty for a
    // new document until its first save numbers it.
    std::string docNumber{};
    // The number the file names use: "DRAFT" until the document has one.
    std::string fileNumber() const { return docNumber.empty() ? "DRAFT" : docNumber; }

    // ---- line entry: no stock rules at all
    EditorOutcome addOrUpdateItem();

    // ---- the order a proforma refers to
    // Only an order whose party is a stored customer can be copied (never a purchase order).
    static OrderReference::Lookup readOrder(const std::string& text, const Company& company, std::int64_t docDate);
    void applyOrderLookup(const OrderReference::Lookup& lookup) { OrderReference::apply(core_, lookup); }

    // ---- saving
    QuoProforma buildDocument() const;
    std::variant<EditorOutcome, QuotationDraft> beginSave();
    EditorOutcome finish(const SaveResult& result);
    EditorOutcome saveDocument();

private:
    std::optional<QuoProforma> document_;
    std::string docType_;
    std::string docLabel_;
    DocumentEditorCore core_;
};

}  // namespace qv
