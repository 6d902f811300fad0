/*
 * Registers invoices and cancels them, keeping each one as an einvoice row. generate checks the
 * payload from top to bottom, derives the IRN from seller, financial year, type and number,
 * refuses one already held, then signs the invoice and its QR data and stores the row. cancel
 * finds that row by IRN and company, changes it and stores it whole. Both throw before the store
 * when something is refused, so a refusal writes nothing.
 */
#include "server/EInvoiceDesk.h"

#include "base/Uuid.h"
#include "server/EDocumentRules.h"
#include "server/FinancialYearCalc.h"
#include "server/IndianCalendar.h"
#include "server/JsonBody.h"
#include "server/QrSigningKey.h"
#include "server/RowStore.h"
#include "server/SeedRows.h"
#include "server/ServerError.h"
#include "server/SyncTableList.h"

#include <set>

namespace qv {

namespace {

constexpr int kEInvoiceAckDigits = 15;

std::string einvoiceDocumentType(const Json& details) {
    static const std::set<std::string> types = {"INV", "CRN", "DBN"};
    const std::string type = JsonBody::trimmed(details, "Typ");
    // A missing type is refused here as well, since empty text is not in the set.
    if (!types.count(type)) throw ServerError(400, "Invalid document type " + type);
    return type;
}

std::string einvoiceCheckedGstin(const Json& party, const std::string& whose) {
    const std::string gstin = JsonBody::trimmed(party, "Gstin");
    if (!EDocumentRules::validGstin(gstin)) throw ServerError(400, "Invalid GSTIN of the " + whose + ": " + gstin);
    return gstin;
}

const Json& einvoiceCheckedItems(const Json& payload) {
    const auto items = payload.find("ItemList");
    if (items == payload.end() || !items->is_array() || items->empty()) {
        throw ServerError(400, "ItemList must hold at least one item");
    }
    // One bad line refuses the whole document. The message names the line by the serial number the
    // client sent, not by its position.
    for (const Json& item : *items) {
        if (!item.is_object() || !EDocumentRules::validHsn(JsonBody::trimmed(item, "HsnCd"))) {
            throw ServerError(400, "Invalid HSN code of item " + JsonBody::trimmed(item, "SlNo") +
                                       ": it must have 4, 6 or 8 digits");
        }
    }
    return *items;
}

// The HSN of the line with the largest assessable value, as the registry prints it on the QR code.
std::string einvoiceMainHsn(const Json& items) {
    std::string hsn;
    // Starting below zero lets a line worth 0 still supply its code. Equal values keep the earlier
    // line: of 100, 250 and 250 the second one wins.
    double largest = -1;
    for (const Json& item : items) {
        double value = 0;
        try {
            // An amount that is absent or cannot be read as a number counts as 0 and does not
            // refuse the invoice.
            value = std::stod(JsonBody::text(item, "AssAmt").value_or("0"));
        } catch (const std::exception&) {
        }
        if (value > largest) {
            largest = value;
            hsn = JsonBody::trimmed(item, "HsnCd");
        }
    }
    return hsn;
}

// An absent member becomes null, so the key still appears in the signed data.
Json einvoiceValueOr(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? Json(nullptr) : *found;
}

}  // namespace

// Indexing a const Json requires the key to exist. generate has already refused a payload without
// these objects and members, so this must run only after its checks; ValDtls is tested again here
// and its total may be absent.
Json EInvoiceDesk::signedQrData(const Json& payload, const std::string& irn, std::int64_t ackDate) const {
    const Json& details = payload["DocDtls"];
    const Json& items = payload["ItemList"];
    Json data = Json::object();
    data["SellerGstin"] = payload["SellerDtls"]["Gstin"];
    data["BuyerGstin"] = payload["BuyerDtls"]["Gstin"];
    data["DocNo"] = details["No"];
    data["DocTyp"] = details["Typ"];
    data["DocDt"] = details["Dt"];
    data["TotInvVal"] = payload.contains("ValDtls") ? einvoiceValueOr(payload["ValDtls"], "TotInvVal") : Json(nullptr);
    data["ItemCnt"] = items.size();
    data["MainHsnCode"] = einvoiceMainHsn(items);
    data["Irn"] = irn;
    data["IrnDt"] = IndianCalendar::dateTimeText(ackDate);
    return data;
}

// The search covers the whole tenant, not one company, and must come before store, which would
// otherwise write a second row with the same IRN.
void EInvoiceDesk::refuseDuplicate(const std::string& tenantId, const std::string& irn) {
    // A deleted row keeps its IRN in every client's table, so it counts.
    if (rows_.keyHeld(tenantId, *SyncTableList::find("einvoice"), Json{{"irn", irn}})) {
        throw ServerError(400, "Duplicate IRN");
    }
}

Json EInvoiceDesk::storedRow(const std::string& tenantId, const std::string& companyId, const std::string& irn) {
    for (const Json& row : rows_.rowsWith(tenantId, "einvoice", "irn", irn)) {
        // The lookup is by tenant, so another company's row can match. It is passed over and the
        // caller gets the same 404 as for an IRN that does not exist.
        if (row.value("company_id", "") == companyId) return row;
    }
    throw ServerError(404, "IRN not found");
}

void EInvoiceDesk::store(const std::string& tenantId, const std::string& companyId, const Json& row) {
    rows_.put(*SyncTableList::find("einvoice"), tenantId, companyId, row);
}

// now is the moment of registration and goes into the acknowledgement and creation times; stamp
// goes only into updated_at. The payload is fully checked before the IRN is derived and anything
// is signed.
Json EInvoiceDesk::generate(const std::string& tenantId, const std::string& companyId, const Json& body,
                            std::int64_t stamp, std::int64_t now) {
    const Json& payload = EDocumentRules::requiredObject(body, "payload");
    const std::string docId = EDocumentRules::requiredText(body, "doc_id", "doc_id is required");
    if (JsonBody::trimmed(payload, "Version") != "1.1") throw ServerError(400, "Unsupported schema version");
    const Json& details = EDocumentRules::requiredObject(payload, "DocDtls");
    const std::string type = einvoiceDocumentType(details);
    const std::string number = EDocumentRules::requiredText(details, "No", "Document number is required");
    const std::string seller = einvoiceCheckedGstin(EDocumentRules::requiredObject(payload, "SellerDtls"), "seller");
    // Called for its refusal only; the buyer is not part of the IRN.
    einvoiceCheckedGstin(EDocumentRules::requiredObject(payload, "BuyerDtls"), "buyer");
    // The index is guarded because details is const. A missing date is passed on as null, which
    // documentDay refuses like a malformed one.
    const std::int64_t day = EDocumentRules::documentDay(details.contains("Dt") ? details["Dt"] : Json(), now);
    einvoiceCheckedItems(payload);
    EDocumentRules::requiredObject(payload, "ValDtls");

    // The year comes from the document's own date, not from now, so an invoice registered after
    // its financial year has closed still gets that year's IRN.
    const std::string irn = EDocumentRules::irn(seller, FinancialYearCalc::containing(day).label(), type, number);
    refuseDuplicate(tenantId, irn);
    const std::string ackNo = EDocumentRules::number(kEInvoiceAckDigits);
    // The same answer is merged into the signed invoice, stored as text in the row and returned to
    // the client, so the three agree.
    const Json answer{{"AckNo", ackNo}, {"AckDt", IndianCalendar::dateTimeText(now)}, {"Irn", irn}, {"Status", "ACT"}};
    Json signedInvoice = payload;
    // update replaces top-level members of the same name, so an Irn or Status sent by the client
    // does not survive into the signed copy.
    signedInvoice.update(answer);

    Json row = Json::object();
    row["einvoice_id"] = Uuid::v4();
    row["doc_id"] = docId;
    row["company_id"] = companyId;
    row["irn"] = irn;
    row["ack_no"] = ackNo;
    row["ack_date"] = now;
    // The document is dumped to text before it goes into the claims, so a reader of the token has
    // to parse data a second time.
    row["signed_invoice"] = key_.compactJws(Json{{"data", signedInvoice.dump()}, {"iss", kIssuer}}.dump());
    row["signed_qr_code"] = key_.compactJws(Json{{"data", signedQrData(payload, irn, now).dump()}, {"iss", kIssuer}}.dump());
    row["status"] = "GENERATED";
    row["cancel_reason"] = nullptr;
    row["cancelled_at"] = nullptr;
    row["error_message"] = nullptr;
    row["gsp_response_json"] = answer.dump();
    row["created_at"] = now;
    row["updated_at"] = stamp;
    row["is_deleted"] = 0;
    row["sync_version"] = 1;
    row["device_id"] = SeedRows::kServerDevice;
    store(tenantId, companyId, row);

    Json reply = row;
    // The row holds the answer as text, while the client receives it as an object.
    reply["gsp_response_json"] = answer;
    return Json{{"einvoice", reply}};
}

Json EInvoiceDesk::cancel(const std::string& tenantId, const std::string& companyId, const Json& body,
                          std::int64_t stamp, std::int64_t now) {
    static const std::set<std::string> reasons = {"1", "2", "3", "4"};
    const Json& payload = EDocumentRules::requiredObject(body, "payload");
    const std::string irn = EDocumentRules::requiredText(payload, "Irn", "Irn is required");
    const std::string reason = JsonBody::trimmed(payload, "CnlRsn");
    if (!reasons.count(reason)) throw ServerError(400, "Invalid cancellation reason code " + reason);
    Json row = storedRow(tenantId, companyId, irn);
    // Tested before the time limit, so a repeated cancellation is told that it is already done,
    // however late it comes.
    if (row.value("status", "") == "CANCELLED") throw ServerError(400, "IRN is already cancelled");
    // Exactly 24 hours (86,400,000 ms) after the acknowledgement is already too late. A row
    // without ack_date counts from 0 and is therefore refused too.
    if (now - row.value("ack_date", std::int64_t{0}) >= kCancelWindowMs) {
        throw ServerError(400, "IRN can be cancelled only within 24 hours of its acknowledgement");
    }
    const std::string remark = JsonBody::trimmed(payload, "CnlRem");
    row["status"] = "CANCELLED";
    row["cancelled_at"] = now;
    // The remark takes the place of the code: reason "2" with the remark "Wrong buyer" stores
    // "Wrong buyer", and without a remark it stores "2".
    row["cancel_reason"] = remark.empty() ? reason : remark;
    // A row fresh from generate goes from version 1 to 2.
    row["sync_version"] = row.value("sync_version", std::int64_t{1}) + 1;
    row["updated_at"] = stamp;
    row["device_id"] = SeedRows::kServerDevice;
    store(tenantId, companyId, row);

    Json cancelled = Json::object();
    // Read from the row after the change, so the client sees the new version and times without the
    // signed texts.
    for (const char* key : {"einvoice_id", "irn", "status", "cancelled_at", "cancel_reason", "sync_version", "updated_at"}) {
        cancelled[key] = row[key];
    }
    return Json{{"cancelIRN", cancelled}};
}

}  // namespace qv
