/*
 * Asks the server for document numbers, new companies and year closes, and checks the shape of the
 * replies it uses before handing them on. The two numbering calls share one request body and
 * differ in path, expected status and one extra member. Creating a company is the one call that
 * writes locally: the reply is checked in full, then stored in a single transaction.
 */
#include "services/clients/HttpMiscApi.h"

#include "base/AppError.h"
#include "base/LocalTime.h"
#include "base/Uuid.h"
#include "db/AppDatabase.h"
#include "db/Txn.h"
#include "db/masters/CompanyRepo.h"
#include "db/sync/SyncOutbox.h"
#include "domain/Company.h"
#include "services/clients/ServerCall.h"

#include <ctime>
#include <vector>

namespace qv {

namespace {

// Both numbering calls use the shorter wait meant for callers with a transaction open; the company
// and year calls use the one for a waiting person.
ServerCall::Endpoint numbering(std::string_view path, int expectedStatus) {
    return {.path = path, .expectedStatus = expectedStatus, .timeout = ServerCall::inTransactionTimeout};
}

// The members common to both numbering calls; each caller adds its own `docId` or `count`
// afterwards.
Json numberRequest(const std::string& companyId, std::int64_t dateMs, const std::string& prefix,
                   const std::string& docType) {
    Json body = Json::object();
    body["docType"] = docType;
    body["docPrefix"] = prefix;
    body["docDate"] = HttpMiscApi::formatDocDate(dateMs);
    body["companyId"] = companyId;
    return body;
}

// A missing key, a null and a value of another type all fail with the same message.
Json requireObject(const Json& reply, const char* key) {
    const auto found = reply.find(key);
    if (found == reply.end() || !found->is_object()) {
        throw AppError(std::string("Invalid server reply: '") + key + "' is not a map");
    }
    return *found;
}

// A missing (or null) list counts as empty; anything else must be a list of maps.
std::vector<Json> listOfMaps(const Json& reply, const char* key) {
    const auto found = reply.find(key);
    if (found == reply.end() || found->is_null()) return {};
    if (!found->is_array()) throw AppError(std::string("Invalid server reply: '") + key + "' is not a list");
    std::vector<Json> rows;
    for (const Json& row : *found) {
        // One bad row refuses the whole reply; skipping it would store a company with part of its
        // rows.
        if (!row.is_object()) throw AppError(std::string("Invalid server reply: '") + key + "' holds a non-map");
        rows.push_back(row);
    }
    return rows;
}

// Everything that can be refused for its shape is read out before the transaction opens, so a
// malformed reply never touches the database.
void storeCreatedCompany(const Json& reply) {
    if (!reply.is_object()) throw AppError("Invalid server reply: not a map");
    const Json companyMap = requireObject(reply, "company");
    const std::vector<Json> accounts = listOfMaps(reply, "accounts");
    const std::vector<Json> configs = listOfMaps(reply, "configs");
    const std::vector<Json> categories = listOfMaps(reply, "categories");
    const std::vector<Json> financialYears = listOfMaps(reply, "financialYears");
    const auto cashParty = reply.find("cashParty");
    // The cash party is optional: when it is missing, null or not a map, the company is stored
    // without one and no error is raised.
    const bool hasCashParty = cashParty != reply.end() && cashParty->is_object();

    AppDatabase::instance().database().inTransaction([&](Txn& txn) {
        // The rows are the server's own: queued for push they would go straight back, and the
        // company would show a backup nobody made.
        SyncOutbox::Paused fromServer(txn);
        CompanyRepo::createCompanyByTxn(txn, Company::fromJson(companyMap), accounts, configs, categories,
                                        financialYears);
        if (hasCashParty) {
            // Copied because the reply is read-only here and the two sync columns must be set,
            // whatever the server sent for them.
            Json party = *cashParty;
            party["sync_version"] = 1;
            party["is_deleted"] = 0;
            // Written in the same transaction as the company, so a failure here takes the
            // company's rows back too.
            txn.insert("party", party, Conflict::Replace);
        }
    });
}

}  // namespace

HttpMiscApi& HttpMiscApi::instance() {
    static HttpMiscApi api;
    return api;
}

std::string HttpMiscApi::formatDocDate(std::int64_t dateMs) {
    return LocalTime::isoDate(dateMs);
}

std::string HttpMiscApi::generateDocument(const std::string& companyId, std::int64_t dateMs,
                                          const std::string& prefix, const std::string& docType,
                                          const std::string& docId) {
    Json body = numberRequest(companyId, dateMs, prefix, docType);
    // The server keeps what a document was given by the document's id, which it takes only in a
    // row id's form; a document of any other id is numbered as before.
    if (Uuid::isWellFormed(docId)) body["docId"] = docId;
    const Json reply = ServerCall::postForJson(numbering("misc/generate-doc-number", 201), body,
                                               ServerCall::fixed("Failed to generate document number"));
    // A reply that is not a map gets the same end marker as a map without the key, so the one test
    // below covers both.
    const auto number = reply.is_object() ? reply.find("document_number") : reply.end();
    // Only text is accepted: "INV-7" is returned as it is, while a bare 7 is refused, not
    // converted.
    if (number == reply.end() || !number->is_string()) {
        throw AppError("Invalid server reply: 'document_number' is not text");
    }
    return number->get<std::string>();
}

VoucherRange HttpMiscApi::reserveVoucherNumbers(const std::string& companyId, int count, std::int64_t dateMs,
                                                const std::string& prefix, const std::string& docType) {
    Json body = numberRequest(companyId, dateMs, prefix, docType);
    // `count` is sent as given; no range is checked on this side.
    body["count"] = count;
    return VoucherRange::fromJson(ServerCall::postForJson(numbering("misc/reserve-voucher-numbers", 200), body,
                                                          ServerCall::withStatusAndBody("Voucher reservation failed ")));
}

void HttpMiscApi::createCompany(const Json& company) {
    const Json reply = ServerCall::postForJson({.path = "misc/create-company", .expectedStatus = 201, .timeout = ServerCall::userWaitTimeout},
                                               Json{{"company", company}},
                                               ServerCall::withStatusAndBody("Create company failed "));
    // The server has created the company by now, and a failure while storing it sends nothing back
    // to undo that.
    storeCreatedCompany(reply);
}

void HttpMiscApi::closeFInancialyear(const std::string& companyId) {
    // An empty id is refused before any request is sent.
    if (companyId.empty()) throw AppError("Company not Found");
    // The reply's body is not used; a failed call throws, so returning means the server accepted
    // the close.
    ServerCall::post({.path = "misc/close-financial-year", .timeout = ServerCall::userWaitTimeout}, Json{{"companyId", companyId}},
                     ServerCall::withStatusAndBody("Closing Financial year failed "));
}

}  // namespace qv
