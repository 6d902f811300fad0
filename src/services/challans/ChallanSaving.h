#pragma once

#include "services/challans/ChallanDraft.h"
#include "services/documents/ConfirmQuestion.h"
#include "services/documents/ItemEntryFlow.h"
#include "services/documents/SaveResult.h"

#include <string>

namespace qv {

// Saves a delivery challan: a new one gets its number from the server inside an open financial
// year, then its header, lines and stock movements are written in one transaction; a saved one
// keeps its number, and the movements of its earlier save are taken back before the new ones
// are written. Goods going out are held to the stock as their line entry holds them, since the
// supply type may have been changed after the lines were entered. Every refusal comes before a
// number is asked, so a refused challan spends none. Runs on any thread (the minimum-stock
// question is asked through `confirm`); never throws: a failure comes back as the outcome's
// message and writes nothing.
class ChallanSaving {
public:
    static constexpr const char* kDocType = "DELIVERY_CHALLAN";

    // How a challan of that supply type holds its lines to the stock: only goods going out are
    // held, and those the stored challan `storedDocId` already moved count back into the stock.
    static ItemEntryFlow::StockRules stockRules(const std::string& supplyType, const std::string& storedDocId);

    static SaveResult run(const ChallanDraft& draft, const ConfirmQuestion& confirm);
};

}  // namespace qv
