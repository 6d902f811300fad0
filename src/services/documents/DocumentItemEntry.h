#pragma once

#include "base/Decimal.h"
#include "domain/Item.h"
#include "domain/documents/LineEntry.h"
#include "services/documents/DocumentAction.h"
#include "services/documents/EditorOutcome.h"

#include <optional>
#include <string>
#include <variant>

namespace qv {

class DocumentEditorCore;

// The line entry of the document editors that take items from stock (invoices, orders, ...): the
// entry row's checks, the item and its stock read on a worker, then the stock checks the document
// makes and the lines merged into the core's. In three steps like every editor action: `begin` on
// the UI thread, `read` on a worker, `finish` back on the UI thread; `enterHere` runs them in turn.
class DocumentItemEntry {
public:
    static constexpr const char* kSelectItem = "Select item from dropdown";
    static constexpr const char* kCompanyNotLoaded = "Company not loaded";
    static constexpr const char* kInvalidQuantity = "Invalid quantity";
    static constexpr const char* kSelectUnit = "Select unit";
    static constexpr const char* kInsufficientStock = "Insufficient stock";
    static constexpr const char* kMinStockTitle = "Warning! Stock reaches minimum threshold";

    // An entry that passed the row's checks, with the texts read.
    struct Request {
        std::string itemId{};
        std::string companyId{};
        LineEntry::Entry entry{};
    };
    struct Facts {
        std::optional<Item> item{};
        Decimal availableStock{};  // base units
    };
    // The stock checks of the document: goods going out are limited to the stock on hand (unless
    // the company allows negative stock) and warn when they take it below the item's minimum.
    struct StockChecks {
        bool limitToStock = false;
        bool warnBelowMinimum = false;
    };

    // The row's checks (field messages, then item, company, quantity, unit); a refusal changes
    // nothing else.
    static std::variant<EditorOutcome, Request> begin(DocumentEditorCore& core, const char* caller);
    static Facts read(const Request& request);
    // The stock checks and the minimum-stock question, then the lines go in and the row clears.
    static EditorOutcome finish(DocumentEditorCore& core, const Request& request, const Facts& facts,
                                StockChecks checks, const ConfirmQuestion& confirm, const char* caller);
    static EditorOutcome enterHere(DocumentEditorCore& core, StockChecks checks, const ConfirmQuestion& confirm,
                                   const char* caller);
};

}  // namespace qv
