/*
 * Issues e-way bills and carries them through cancellation, extension and changes of transport,
 * each bill being one ewaybill row. generate checks the payload, refuses a document that already
 * has a live bill, draws an unused number and stores a new row. The other three find the row by
 * number and company, test its status and the time, edit their copy and pass it to storeChange,
 * which raises the version and writes it. A refusal is thrown before the write, so the stored bill
 * stays as it was.
 */
#include "server/EwayBillDesk.h"

#include "base/Uuid.h"
#include "server/EDocumentRules.h"
#include "server/IndianCalendar.h"
#include "server/JsonBody.h"
#include "server/RowStore.h"
#include "server/SeedRows.h"
#include "server/ServerError.h"
#include "server/SyncTableList.h"

#include <set>

namespace qv {

namespace {

constexpr int kEwayNumberDigits = 12;

std::string ewayOneOf(const Json& object, const char* key, const std::set<std::string>& allowed, const std::string& what) {
    const std::string value = JsonBody::trimmed(object, key);
    // A missing or blank value is refused as well, because the sets passed in hold no empty text.
    if (!allowed.count(value)) throw ServerError(400, "Invalid " + what + " " + value);
    return value;
}

// A party's GSTIN, or "URP" for an unregistered one.
void ewayCheckGstin(const Json& payload, const char* key, const std::string& whose) {
    const std::string gstin = JsonBody::trimmed(payload, key);
    if (gstin != "URP" && !EDocumentRules::validGstin(gstin)) {
        throw ServerError(400, "Invalid GSTIN of the " + whose + ": " + gstin);
    }
}

void ewayCheckPincode(const Json& payload, const char* key, const std::string& whose) {
    const auto found = payload.find(key);
    // The pincode may come as text or as an integer: 560001 and "560001" both become "560001". A
    // missing member or another type, such as 560001.0, becomes empty text and fails the length
    // test below.
    const std::string pin = found == payload.end()   ? std::string()
                            : found->is_string()     ? JsonBody::trim(found->get<std::string>())
                            : found->is_number_integer() ? found->dump()
                                                     : std::string();
    // Six digits, the first not 0. The value itself is left out of the message.
    if (pin.size() != 6 || pin.find_first_not_of("0123456789") != std::string::npos || pin.front() == '0') {
        throw ServerError(400, "Invalid pincode of the " + whose);
    }
}

void ewayCheckItems(const Json& payload) {
    const auto items = payload.find("itemList");
    if (items == payload.end() || !items->is_array() || items->empty()) {
        throw ServerError(400, "itemList must hold at least one item");
    }
    int position = 0;
    for (const Json& item : *items) {
        // Counted from 1, so the message names the line by its place in the list.
        ++position;
        if (!item.is_object() || !EDocumentRules::validHsn(JsonBody::trimmed(item, "hsnCode"))) {
            throw ServerError(400, "Invalid HSN code of item " + std::to_string(position) +
                                       ": it must have 4, 6 or 8 digits");
        }
    }
}

// Both limits are allowed. generate uses this for the full distance and extend for the distance
// still to go, so the number of days is worked out from at least 1 km.
std::int64_t ewayDistanceOf(const Json& payload, const char* key) {
    const auto distance = JsonBody::integer(payload, key);
    if (!distance || *distance < 1 || *distance > EwayBillDesk::kMaxDistanceKm) {
        throw ServerError(400, "Distance must be from 1 to " + std::to_string(EwayBillDesk::kMaxDistanceKm) + " km");
    }
    return *distance;
}

Json ewayTextOrNull(const Json& payload, const char* key) {
    const std::string text = JsonBody::trimmed(payload, key);
    // Blank text is kept as null, so updateTransport can test for a missing value with is_null
    // alone.
    return text.empty() ? Json(nullptr) : Json(text);
}

// The update's keys end in a blank ("transDocNo "); the plain key is read when that one is absent.
const char* ewayUpdateKey(const Json& payload, const char* blankEnded, const char* plain) {
    // Presence decides, not content: a blank-ended key that holds empty text still wins over a
    // filled plain one.
    return payload.contains(blankEnded) ? blankEnded : plain;
}

// Gives null for an absent date, an integer unchanged, and the parsed day for text. Any other type
// is parsed as empty text.
Json ewayTransportDocDate(const Json& payload) {
    const Json value = payload.value(ewayUpdateKey(payload, "transDocDate ", "transDocDate"), Json(nullptr));
    if (value.is_null()) return nullptr;
    if (value.is_number_integer()) return value;
    const auto day = IndianCalendar::parseDayMonthYear(value.is_string() ? value.get<std::string>() : std::string());
    if (!day) throw ServerError(400, "Transport document date must be a date in the form dd/MM/yyyy");
    return *day;
}

Json ewayPick(const Json& row, std::initializer_list<const char*> keys) {
    Json out = Json::object();
    // A key the row lacks is answered as null, so the reply has the same members for every bill.
    for (const char* key : keys) out[key] = row.value(key, Json(nullptr));
    return out;
}

}  // namespace

Json EwayBillDesk::storedBill(const std::string& tenantId, const std::string& companyId, const Json& payload) {
    const auto found = payload.find("ewbNo");
    // Clients may send the number as text or as an integer; both are compared as text with the
    // stored number.
    const std::string number = found == payload.end()            ? std::string()
                               : found->is_string()              ? found->get<std::string>()
                               : found->is_number_integer()      ? found->dump()
                                                                 : std::string();
    for (const Json& row : rows_.rowsWith(tenantId, "ewaybill", "ewaybill_no", JsonBody::trim(number))) {
        // Numbers are unique only within a company, so a match from another company of the tenant
        // is passed over.
        if (row.value("company_id", "") == companyId) return row;
    }
    throw ServerError(404, "E-way bill not found");
}

std::string EwayBillDesk::freshNumber(const std::string& tenantId, const std::string& companyId) {
    // Twelve digits with the first not 0 leave 900,000,000,000 numbers, so a second draw is rare.
    // A number held by another company of the tenant does not count as taken.
    for (;;) {
        const std::string number = EDocumentRules::number(kEwayNumberDigits);
        bool taken = false;
        for (const Json& row : rows_.rowsWith(tenantId, "ewaybill", "ewaybill_no", number)) {
            taken = taken || row.value("company_id", "") == companyId;
        }
        if (!taken) return number;
    }
}

void EwayBillDesk::refuseLiveBill(const std::string& tenantId, const std::string& companyId, const std::string& docId) {
    for (const Json& row : rows_.rowsWith(tenantId, "ewaybill", "doc_id", docId)) {
        // Only the status counts, not valid_upto: a bill whose validity has run out still blocks a
        // new one while it reads GENERATED. After cancel the same document can get another bill.
        if (row.value("company_id", "") == companyId && row.value("status", "") == "GENERATED") {
            throw ServerError(400, "E-way bill is already generated for this document");
        }
    }
}

// The row is changed in place, so the replies that callers build afterwards carry the new version
// and time. It must come after the caller's own edits, because the whole row is written here.
void EwayBillDesk::storeChange(const std::string& tenantId, const std::string& companyId, Json& row,
                               std::int64_t stamp) {
    row["sync_version"] = row.value("sync_version", std::int64_t{1}) + 1;
    row["updated_at"] = stamp;
    row["device_id"] = SeedRows::kServerDevice;
    rows_.put(*SyncTableList::find("ewaybill"), tenantId, companyId, row);
}

Json EwayBillDesk::generate(const std::string& tenantId, const std::string& companyId, const Json& body,
                            std::int64_t stamp, std::int64_t now) {
    const Json& payload = EDocumentRules::requiredObject(body, "payload");
    const std::string docId = EDocumentRules::requiredText(body, "doc_id", "doc_id is required");
    const std::string reason = EDocumentRules::requiredText(body, "movementReason", "movementReason is required");
    const std::string supply = ewayOneOf(payload, "supplyType", {"O", "I"}, "supply type");
    const std::string docType = ewayOneOf(payload, "docType", {"INV", "BIL", "CRN", "DBN", "CHL"}, "document type");
    // This and the date check below are called for their refusals; neither value is kept in the
    // row.
    EDocumentRules::requiredText(payload, "docNo", "Document number is required");
    EDocumentRules::documentDay(payload.value("docDate", Json(nullptr)), now);
    ewayCheckGstin(payload, "fromGstin", "consignor");
    ewayCheckGstin(payload, "toGstin", "consignee");
    ewayCheckPincode(payload, "fromPincode", "consignor");
    ewayCheckPincode(payload, "toPincode", "consignee");
    const std::string mode = ewayOneOf(payload, "transMode", {"1", "2", "3", "4"}, "transport mode");
    const std::int64_t distance = ewayDistanceOf(payload, "transDistance");
    // For road transport either one is enough at this stage, so a bill can be issued with only a
    // transporter and given its vehicle later through updateTransport, which does insist on one.
    if (mode == "1" && JsonBody::trimmed(payload, "vehicleNo").empty() &&
        JsonBody::trimmed(payload, "transporterId").empty()) {
        throw ServerError(400, "Vehicle number or transporter id is required for road transport");
    }
    ewayCheckItems(payload);
    // Comes after the field checks, so a malformed request is told about its fields first, and
    // before a number is drawn.
    refuseLiveBill(tenantId, companyId, docId);

    const std::string number = freshNumber(tenantId, companyId);
    // 450 km gives (450 + 199) / 200 = 3 days, counted from now and not from the document's date.
    const std::int64_t validUpto = IndianCalendar::endOfDayAfter(now, EDocumentRules::validityDays(distance));
    const Json answer{{"ewayBillNo", number},
                      {"ewayBillDate", IndianCalendar::dateTimeText(now)},
                      {"validUpto", IndianCalendar::dateTimeText(validUpto)}};
    Json row = Json::object();
    row["ewaybill_id"] = Uuid::v4();
    row["doc_type"] = docType;
    row["doc_id"] = docId;
    row["company_id"] = companyId;
    row["ewaybill_no"] = number;
    row["ewaybill_date"] = now;
    row["valid_upto"] = validUpto;
    row["status"] = "GENERATED";
    // ewayOneOf let only "O" and "I" through, so anything but "O" is "I".
    row["supply_type"] = supply == "O" ? "OUTWARD" : "INWARD";
    row["movement_reason"] = reason;
    row["transport_mode"] = mode;
    row["vehicle_no"] = ewayTextOrNull(payload, "vehicleNo");
    row["transporter_id"] = ewayTextOrNull(payload, "transporterId");
    row["transporter_name"] = ewayTextOrNull(payload, "transporterName");
    row["trans_doc_no"] = ewayTextOrNull(payload, "transDocNo");
    // Stays null until updateTransport supplies a date.
    row["trans_doc_date"] = nullptr;
    row["distance_km"] = distance;
    row["generated_via"] = "GSP";
    row["gsp_request_id"] = Uuid::v4();
    row["gsp_response_json"] = answer.dump();
    row["created_at"] = now;
    row["updated_at"] = stamp;
    row["canexp_at"] = nullptr;
    row["vehicle_updated_at"] = nullptr;
    row["is_deleted"] = 0;
    row["sync_version"] = 1;
    row["device_id"] = SeedRows::kServerDevice;
    rows_.put(*SyncTableList::find("ewaybill"), tenantId, companyId, row);

    // The reply differs from the stored row in two members: the answer is an object instead of
    // text, and is_deleted is a boolean instead of 0.
    Json reply = row;
    reply["gsp_response_json"] = answer;
    reply["is_deleted"] = false;
    return Json{{"ewaybill", reply}};
}

Json EwayBillDesk::cancel(const std::string& tenantId, const std::string& companyId, const Json& body,
                          std::int64_t stamp, std::int64_t now) {
    const Json& payload = EDocumentRules::requiredObject(body, "payload");
    // Only checked; the code does not go into the row.
    ewayOneOf(payload, "cancelRsnCode", {"1", "2", "3", "4"}, "cancellation reason code");
    Json row = storedBill(tenantId, companyId, payload);
    // Comes before the time limit, so a late repeat is told that the bill is already cancelled.
    if (row.value("status", "") == "CANCELLED") throw ServerError(400, "E-way bill is already cancelled");
    // The end of the window is excluded: at exactly kCancelWindowMs the cancellation is refused. A
    // row without a date counts from 0 and is refused as well.
    if (now - row.value("ewaybill_date", std::int64_t{0}) >= kCancelWindowMs) {
        throw ServerError(400, "E-way bill can be cancelled only within 24 hours of its generation");
    }
    row["status"] = "CANCELLED";
    row["canexp_at"] = now;
    storeChange(tenantId, companyId, row, stamp);
    return Json{{"cancelEwaybill",
                 ewayPick(row, {"ewaybill_id", "ewaybill_no", "status", "canexp_at", "sync_version", "updated_at"})}};
}

Json EwayBillDesk::extend(const std::string& tenantId, const std::string& companyId, const Json& body,
                          std::int64_t stamp, std::int64_t now) {
    const Json& payload = EDocumentRules::requiredObject(body, "payload");
    Json row = storedBill(tenantId, companyId, payload);
    if (row.value("status", "") == "CANCELLED") throw ServerError(400, "A cancelled e-way bill cannot be extended");
    const std::int64_t validUpto = row.value("valid_upto", std::int64_t{0});
    // Both ends are included. With the 8 hours that the refusal names, a bill ending at 23:59 can
    // be extended from 15:59 that day until 07:59 the next.
    if (now < validUpto - kExtensionWindowMs || now > validUpto + kExtensionWindowMs) {
        throw ServerError(400, "Validity can be extended only from 8 hours before to 8 hours after it ends");
    }
    const std::int64_t remaining = ewayDistanceOf(payload, "remainingDistance");
    // The new end is counted from now and replaces the old one; the days left are not added. 150
    // km to go gives (150 + 199) / 200 = 1 day, whatever the original distance was.
    row["valid_upto"] = IndianCalendar::endOfDayAfter(now, EDocumentRules::validityDays(remaining));
    row["status"] = "GENERATED";
    storeChange(tenantId, companyId, row, stamp);
    return Json{{"extendValidity", ewayPick(row, {"ewaybill_id", "ewaybill_no", "valid_upto", "status", "sync_version",
                                              "updated_at"})}};
}

// Changes how the goods travel but not how long the bill is valid: valid_upto is read and
// returned, never altered.
Json EwayBillDesk::updateTransport(const std::string& tenantId, const std::string& companyId, const Json& body,
                                   std::int64_t stamp, std::int64_t now) {
    const Json& payload = EDocumentRules::requiredObject(body, "payload");
    Json row = storedBill(tenantId, companyId, payload);
    if (row.value("status", "") == "CANCELLED") throw ServerError(400, "A cancelled e-way bill cannot be updated");
    // A change at the very millisecond the validity ends is still accepted.
    if (now > row.value("valid_upto", std::int64_t{0})) throw ServerError(400, "The validity of this e-way bill has ended");
    const std::string mode = ewayOneOf(payload, "transMode", {"1", "2", "3", "4"}, "transport mode");
    const Json vehicle = ewayTextOrNull(payload, "vehicleNo");
    const Json docNo = ewayTextOrNull(payload, ewayUpdateKey(payload, "transDocNo ", "transDocNo"));
    // Parsed before the rules for each mode, so a malformed date is refused for road transport
    // too, where the date is optional.
    const Json docDate = ewayTransportDocDate(payload);
    if (mode == "1" && vehicle.is_null()) throw ServerError(400, "Vehicle number is required for road transport");
    // Modes 2 to 4 need both the number and the date, and there the vehicle may be null.
    if (mode != "1" && (docNo.is_null() || docDate.is_null())) {
        throw ServerError(400, "Transport document number and date are required");
    }
    // All four fields are replaced together, so nothing of the previous leg remains: a road update
    // without a document number clears one stored earlier.
    row["vehicle_no"] = vehicle;
    row["trans_doc_no"] = docNo;
    row["trans_doc_date"] = docDate;
    row["transport_mode"] = mode;
    row["vehicle_updated_at"] = now;
    storeChange(tenantId, companyId, row, stamp);

    Json updated = ewayPick(row, {"ewaybill_id", "ewaybill_no", "vehicle_no", "trans_doc_no", "trans_doc_date", "valid_upto",
                              "vehicle_updated_at", "sync_version", "updated_at"});
    // The reply names the mode differently from the row, which keeps it as transport_mode, so
    // ewayPick cannot supply it. The vehicle type is echoed from the request and not stored.
    updated["trans_mode"] = mode;
    updated["vehicle_type"] = ewayTextOrNull(payload, "vehicleType");
    return Json{{"updateEWB", updated}};
}

}  // namespace qv
