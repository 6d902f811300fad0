#pragma once

#include "domain/Company.h"
#include "domain/Order.h"
#include "domain/ScreenMode.h"
#include "services/documents/ConfirmQuestion.h"
#include "services/documents/DocumentEditorCore.h"
#include "services/documents/DocumentOpening.h"
#include "services/documents/EditorOutcome.h"
#include "services/documents/ItemEntryFlow.h"
#include "services/documents/SaveResult.h"
#include "services/orders/OrderDraft.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace qv {

class ConfigService;

// The sale and purchase order editor without its widgets. What every document editor shares
// (parties, lines and the entry row, round-off, payment mode, totals) is its DocumentEditorCore;
// the order's own are its number, its delivery date, the advance taken with it (the core's
// received text) and saving. An order moves no stock and books nothing but its advance.
//
// Threading: the editor belongs to the UI thread; reading and saving come in the three steps of
// every editor (`begin...` here, the job on a worker, `apply`/`finish` back here). The one-call
// forms (`load`, `addOrUpdateItem`, `saveOrder`) run them on the calling thread.
class OrderEditor {
public:
    static constexpr const char* kNoLines = "Add at least one item";
    static constexpr const char* kNoCompany = "Company not configured";
    static constexpr const char* kNoAccount = "Party id or Account Id not found";

    using Loaded = DocumentOpening::Read;

    OrderEditor(Company company, std::optional<Order> order, std::string orderType, bool readOnly, ScreenMode mode);
    OrderEditor(Company company, std::optional<Order> order, std::string orderType, bool readOnly, ScreenMode mode,
                const ConfigService& config);

    DocumentEditorCore& core() { return core_; }
    const DocumentEditorCore& core() const { return core_; }

    const std::optional<Order>& order() const { return order_; }
    const std::string& orderType() const { return orderType_; }
    bool isSaleOrder() const;
    // "Sale Order" or "Purchase Order".
    std::string docLabel() const;
    // "Customer" for a sale order, "Supplier" for a purchase order.
    std::string partyType() const;
    // The advance and "fully received" are given once, with a new order; afterwards the advance
    // stays what its voucher booked.
    bool advanceEditable() const { return !order_ && !core_.readOnly(); }

    // The number field's text: the stored order's, or the one the server issued to a save that
    // failed afterwards.
    std::string orderNumber{};

    // ---- opening
    // The bank and, for a stored order, its party and lines; a part that cannot be read is
    // logged and left out.
    static Loaded read(const Company& company, const std::optional<Order>& order);
    void apply(const Loaded& loaded);
    void load();

    // ---- line entry: a sale order is limited to the stock on hand, a purchase order is not.
    ItemEntryFlow::StockRules stockRules() const;
    EditorOutcome addOrUpdateItem(const ConfirmQuestion& confirm);

    // ---- saving
    // The record the editor stands for, with that advance (a stored order keeps its own).
    Order buildOrder(std::int64_t advancePaise) const;
    // The advance typed, in paise (0 when empty); throws for a text that is no amount.
    std::int64_t advancePaise() const;
    std::variant<EditorOutcome, OrderDraft> beginSave();
    // Takes the save's result back: a number issued stays in the number field; busy ends.
    EditorOutcome finish(const SaveResult& result);
    EditorOutcome saveOrder();

private:
    std::optional<Order> order_;
    std::string orderType_;
    DocumentEditorCore core_;

};

}  // namespace qv
