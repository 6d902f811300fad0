#pragma once

#include "base/Json.h"
#include "domain/Company.h"
#include "domain/ExtendedInput.h"
#include "domain/LineItem.h"
#include "domain/TransportInput.h"
#include "services/edocuments/EDocumentOutcome.h"
#include "services/edocuments/EwayBillApi.h"

#include <vector>

namespace qv {

// Generates, cancels, extends and re-routes the e-way bills of posted invoices, notes and
// challans. Blocking (run it on a worker); never throws: the outcome says what to tell the user.
// Every request waits no longer than the e-document time limit; one given up stores nothing.
class EwayBillService {
public:
    // Checks the document and the transport, then asks for the bill; the outcome carries the row.
    static EDocumentOutcome generateEwayBill(const Company& company, const Json& doc, const std::vector<LineItem>& lines,
                                             const EwayBillRequest& request, const TransportInput& transport);
    static EDocumentOutcome cancelEwayBill(const Company& company, const Json& ewaybillRow);
    static EDocumentOutcome extendValidity(const Company& company, const Json& doc, const Json& ewaybillRow,
                                           const ExtendedInput& input);
    static EDocumentOutcome updateTransport(const Company& company, const Json& doc, const std::string& ewaybillNo,
                                            const TransportInput& input);

    // Throws the first refusal of the document and its transport, in the order the user should fix them.
    static void validatePreconditions(const Company& company, const Json& doc, const TransportInput& transport,
                                      const std::vector<LineItem>& lines);

    // What the invoice and note editors ask for: "INV"/"SALE"/"O" for a sale; for a note its type,
    // "RETURN", and outward when it returns a sale.
    static EwayBillRequest forInvoice();
    static EwayBillRequest forNote(const std::string& noteDocType, const std::string& baseDocType);
    // A challan moves stock out ("OUTWARD": a transfer) or back in (a return).
    static EwayBillRequest forChallan(const std::string& challanSupplyType);

private:
    static void validateTransport(const TransportInput& transport);
};

}  // namespace qv
