#pragma once

#include "base/Json.h"
#include "domain/Company.h"
#include "domain/LineItem.h"

#include <string>
#include <vector>

namespace qv {

// The client of the e-invoice endpoints of the maker's server, which registers documents with the
// government e-invoice system. Stateless; every failure is an exception whose message is the text
// to show.
class EInvoiceApi {
public:
    static EInvoiceApi& instance();

    // The document laid out after the government's e-invoice schema 1.1, members in its order;
    // `docType` is "INV", "CRN" or "DBN".
    static Json buildPayload(const Company& company, const std::string& docType, const Json& doc,
                             const std::vector<LineItem>& lines);
    // Sends the document and returns the server's "einvoice" object, its "gsp_response_json" as
    // JSON text, ready to store. Waits no longer than the e-document time limit.
    Json generateIRN(const Company& company, const std::string& docType, const Json& doc,
                     const std::vector<LineItem>& lines);
    // Checks the stored row (an IRN, its acknowledgement less than 24 whole hours ago), sends the
    // cancellation and returns the server's "cancelIRN" object.
    Json cancelIRN(const Company& company, const Json& einvoiceRow);

    // Whole hours from the acknowledgement to now are fewer than 24; false without `ack_date`.
    static bool withinCancelWindow(const Json& einvoiceRow);

private:
    static Json sellerDetails(const Company& company);
    static Json buyerDetails(const Json& doc);
    static Json item(const LineItem& line, std::size_t position);
};

}  // namespace qv
