#pragma once

#include "base/Decimal.h"
#include "domain/Item.h"
#include "domain/LineItem.h"
#include "domain/documents/LineEntry.h"
#include "services/documents/ConfirmQuestion.h"
#include "services/documents/EditorOutcome.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qv {

class DocumentEditorCore;

// Taking the entry row of a document editor into its lines, in the three steps every editor runs:
// the row's own checks on the UI thread, reading the item (and its stock) on a worker, and the
// stock rules and the lines' update back on the UI thread. Documents differ only in their stock
// rules.
class ItemEntryFlow {
public:
    static constexpr const char* kSelectItem = "Select item from dropdown";
    static constexpr const char* kCompanyNotLoaded = "Company not loaded";
    static constexpr const char* kInvalidQuantity = "Invalid quantity";
    static constexpr const char* kSelectUnit = "Select unit";
    static constexpr const char* kInsufficientStock = "Insufficient stock";
    static constexpr const char* kMinStockTitle = "Warning! Stock reaches minimum threshold";

    struct Facts {
        std::optional<Item> item{};
        Decimal availableStock{};  // base units
        // What the stored document being edited already took out of the item, less what it
        // brought in (base units). Saving it again gives that back first, so its lines may use it.
        Decimal ownTakenOut{};
        Decimal usableStock() const { return availableStock + ownTakenOut; }
    };
    // How the document treats stock at entry (and a challan at saving).
    struct StockRules {
        // More than the stock on hand is refused ("Insufficient stock").
        bool refuseShortage = false;
        // Falling below the item's minimum stock asks first.
        bool askBelowMinimum = false;
        // How the question ends: "after sale", "after movement".
        std::string afterWhat{};
        // The stored challan being edited: the goods it already moved count back into the stock
        // its lines are held to. Empty for a new document and for every other kind: orders and
        // quotations move no stock, and an invoice moves it only once posted, when it can no
        // longer be edited.
        std::string storedChallanId{};
        bool readsStock() const { return refuseShortage || askBelowMinimum; }
    };

    // An entry that passed the row's checks, with the texts read.
    struct Request {
        std::string itemId{};
        std::string companyId{};
        LineEntry::Entry entry{};
        StockRules rules{};
    };

    // The row's checks (field messages, then item, company, quantity, unit); a refusal changes
    // nothing else. `caller` names the editor in the log.
    static std::variant<EditorOutcome, Request> begin(DocumentEditorCore& core, const StockRules& rules,
                                                      const char* caller);
    // On a worker: the item, and its stock when the rules look at it.
    static Facts read(const Request& request);
    static Facts read(const std::string& itemId, const std::string& companyId, const StockRules& rules);
    // The stock rules for `needed` (base units) of the item on the document: more than it may use
    // is refused unless negative stock is allowed, and falling below the item's minimum asks first;
    // no more than the stored document already took out is neither refused nor asked about. Nothing
    // when the document may go on; else the refusal, or a silent stop for a "no".
    static std::optional<EditorOutcome> holdToStock(const Item& item, const Decimal& needed, const Facts& facts,
                                                    const StockRules& rules, bool negativeStockAllowed,
                                                    const ConfirmQuestion& confirm);
    // Every item of `lines` held to the rules as its line entry holds it, on the figures read now:
    // a document saved is held to the stock it finds, whatever was entered before (a supply type
    // changed after its lines, stock moved meanwhile). Runs where reading may (a worker), and asks
    // through `confirm`.
    static std::optional<EditorOutcome> holdLinesToStock(const std::vector<LineItem>& lines,
                                                         const std::string& companyId, const StockRules& rules,
                                                         bool negativeStockAllowed, const ConfirmQuestion& confirm);
    // The discount and stock rules, then the lines take the entry and the row clears.
    static EditorOutcome finish(DocumentEditorCore& core, const Request& request, const Facts& facts,
                                const StockRules& rules, const ConfirmQuestion& confirm, const char* caller);
    // The three steps on the calling thread.
    static EditorOutcome run(DocumentEditorCore& core, const StockRules& rules, const ConfirmQuestion& confirm,
                             const char* caller);
};

}  // namespace qv
