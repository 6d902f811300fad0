#pragma once

#include "base/Json.h"
#include "domain/Company.h"
#include "domain/ExtendedInput.h"
#include "domain/LineItem.h"
#include "domain/TransportInput.h"

#include <string>
#include <utility>
#include <vector>

namespace qv {

// What an e-way bill is asked for: the document's type, why the goods move and which way.
struct EwayBillRequest {
    std::string docType;         // "INV", "CRN", "DBN" or "CHL"
    std::string movementReason;  // "SALE", "RETURN", "TRANSFER"
    std::string supplyType;      // "O" outward, "I" inward
};

// The client of the e-way bill endpoints of the maker's server. Unlike the e-invoice client it
// stores each answer in the `ewaybill` table itself before it returns. Stateless; every failure is
// an exception whose message is the text to show.
class EwayBillApi {
public:
    static EwayBillApi& instance();

    // The generation payload, members in the registry's order.
    static Json buildPayload(const Company& company, const Json& doc, const std::vector<LineItem>& lines,
                             const EwayBillRequest& request, const TransportInput& transport);
    static Json extensionPayload(const Json& doc, const Json& ewaybillRow, const ExtendedInput& input);
    static Json transportPayload(const Json& doc, const std::string& ewaybillNo, const TransportInput& input);
    // "subSupplyType" and "subSupplyDesc" of a document type and the document's purpose.
    static std::pair<std::string, std::string> getSubSupply(const std::string& docType, const std::string& purpose);
    // The receiver's GST state code: its state label's code, else the place of supply read as a
    // number ("07" -> 7); null when neither gives one.
    static Json partyStateCode(const Json& doc);

    // Sends the request, stores the returned row and returns it.
    Json generateEwayBill(const Company& company, const Json& doc, const std::vector<LineItem>& lines,
                          const EwayBillRequest& request, const TransportInput& transport);
    // Cancels the bill and stores the new status.
    void cancelEwayBill(const Company& company, const std::string& ewaybillNo);
    // Asks for a longer validity; the stored row is left to the next answer or sync.
    void extendValidity(const Company& company, const Json& doc, const Json& ewaybillRow, const ExtendedInput& input);
    // Sends the new transport and stores what the server kept.
    void updateTransport(const Company& company, const Json& doc, const std::string& ewaybillNo,
                         const TransportInput& input);

private:
    static Json item(const LineItem& line, const Json& doc);
};

}  // namespace qv
