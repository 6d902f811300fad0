/*
 * Builds the JSON requests for e-way bills, posts them through EDocumentCall and writes the
 * answers to the `ewaybill` table through ChallanRepo. The payload builders are static and only
 * read their arguments; the instance methods wrap a payload with the company id, post it, log the
 * reply and then store it. Extension is the exception, as it stores nothing. Storing follows the
 * reply, so an exception from the call leaves the table as it was. No preconditions are checked
 * here: EwayBillService does that before it asks for a generation.
 */
#include "services/edocuments/EwayBillApi.h"

#include "base/AppLogger.h"
#include "db/documents/ChallanRepo.h"
#include "domain/CommonUtil.h"
#include "domain/StateCode.h"
#include "domain/UnitUQC.h"
#include "services/edocuments/DocumentMapFields.h"
#include "services/edocuments/EDocumentCall.h"

namespace qv {

namespace {

constexpr const char* kEwayBillApiCaller = "EwayBillApi";

// Turns hundredths into the decimal text that the payload carries. The item builder uses it for
// tax rates as well as money, because rates are held in hundredths of a percent: 1800 stands for
// 18 percent.
std::string ewayRupees(std::int64_t paise) { return CommonUtil::paiseToRupees(paise); }

Json ewayOptionalText(const std::optional<std::string>& text) { return DocumentMapFields::textOrNull(text); }

// One end of the movement. Both builders below fill it by position, so a change in the order of
// these members must be repeated in them. Json members let a missing value travel as null.
struct EwaySide {
    Json gstin, name, address, pincode, stateCode;
};

EwaySide ewayCompanySide(const Company& company) {
    const auto code = StateCode::fromLabelToCode(company.companyState.value_or(""));
    return {company.gstin ? Json(*company.gstin) : Json(nullptr), company.companyName,
            company.companyAddress ? Json(*company.companyAddress) : Json(nullptr),
            company.pincode ? Json(*company.pincode) : Json(nullptr), code ? Json(*code) : Json(nullptr)};
}

// Pairs the billing party's GSTIN and name with the shipping address and pincode, since the goods
// travel to or from the shipping address.
EwaySide ewayPartySide(const Json& doc) {
    return {DocumentMapFields::value(doc, "party_gstin"), DocumentMapFields::value(doc, "party_name"),
            DocumentMapFields::value(doc, "ship_party_address"), DocumentMapFields::value(doc, "ship_party_pincode"),
            EwayBillApi::partyStateCode(doc)};
}

// The prefix is "from" or "to", so the same side yields "fromGstin" or "toGstin". This lets
// buildPayload swap the two ends without a second list of keys.
void ewayAddSide(Json& payload, const std::string& prefix, const EwaySide& side) {
    payload[prefix + "Gstin"] = side.gstin;
    payload[prefix + "TrdName"] = side.name;
    payload[prefix + "Addr1"] = side.address;
    payload[prefix + "Place"] = "";
    payload[prefix + "Pincode"] = side.pincode;
    payload[prefix + "StateCode"] = side.stateCode;
}

// The envelope shared by cancel, extend and transport update. Generation builds its own, because
// it also sends the document id and the movement reason beside the payload.
Json ewayPost(std::string_view path, const Company& company, const Json& payload) {
    return EDocumentCall::post(path, Json{{"payload", payload}, {"company_id", company.companyId}});
}

}  // namespace

EwayBillApi& EwayBillApi::instance() {
    static EwayBillApi api;
    return api;
}

// A label that StateCode does not know falls through to the place of supply instead of ending in
// null.
Json EwayBillApi::partyStateCode(const Json& doc) {
    if (const auto label = DocumentMapFields::text(doc, "party_state")) {
        if (const auto code = StateCode::fromLabelToCode(*label)) return *code;
    }
    const std::string place = DocumentMapFields::text(doc, "place_of_supply").value_or("");
    // At most two characters, digits only, so std::stoi below can neither throw nor overflow. "7"
    // gives 7, while "007" and a state's name give null.
    if (place.empty() || place.size() > 2 || place.find_first_not_of("0123456789") != std::string::npos) return nullptr;
    return std::stoi(place);
}

// The document type is tested first, so the purpose counts only for types outside the first two
// lines, such as "CHL". With "JOB_WORK" a challan gives "3" and no description. An empty or
// unknown purpose ends in "8" with "Others"; "TRANSFER" shares that code, and only the description
// tells the two apart.
std::pair<std::string, std::string> EwayBillApi::getSubSupply(const std::string& docType, const std::string& purpose) {
    if (docType == "INV" || docType == "BIL") return {"1", ""};
    if (docType == "CRN" || docType == "DBN") return {"4", ""};
    if (purpose == "JOB_WORK") return {"3", ""};
    if (purpose == "TRANSFER") return {"8", "Stock Transfer"};
    if (purpose == "RETURN") return {"4", ""};
    if (purpose == "APPROVAL") return {"5", ""};
    return {"8", "Others"};
}

// Which rates a line shows depends on the tax amounts stored on the document, not on a comparison
// of states. With cgst_paise above zero and igst_paise zero, a gstRate of 1800 is sent as 9
// percent CGST, 9 percent SGST and "0.00" IGST. When both amounts are zero, all three rates are
// "0.00", whatever the line's own rate is.
Json EwayBillApi::item(const LineItem& line, const Json& doc) {
    const auto unit = UnitUQC::fromLabelToUqc(line.unit);
    const bool igst = DocumentMapFields::integer(doc, "igst_paise").value_or(0) > 0;
    const bool cgst = DocumentMapFields::integer(doc, "cgst_paise").value_or(0) > 0;
    Json item = Json::object();
    item["productName"] = line.itemName;
    item["productDesc"] = line.itemName;
    item["hsnCode"] = line.itemHsn ? Json(*line.itemHsn) : Json(nullptr);
    item["quantity"] = line.quantity.toString();
    // A unit label without a UQC code is sent as null; the label itself is not passed on.
    item["qtyUnit"] = unit ? Json(*unit) : Json(nullptr);
    item["taxableAmount"] = ewayRupees(line.taxableAmountPaise);
    item["igstRate"] = igst ? ewayRupees(line.gstRate) : "0.00";
    item["cgstRate"] = cgst ? ewayRupees(line.gstRate / 2) : "0.00";
    // SGST follows the CGST test, as the two halves of an intra-state tax go together.
    item["sgstRate"] = cgst ? ewayRupees(line.gstRate / 2) : "0.00";
    item["cessRate"] = ewayRupees(line.cessRate);
    item["cessNonadvol"] = 0;
    return item;
}

Json EwayBillApi::buildPayload(const Company& company, const Json& doc, const std::vector<LineItem>& lines,
                               const EwayBillRequest& request, const TransportInput& transport) {
    // The sub-supply comes from the document's own purpose. The request's movementReason plays no
    // part in it and travels only beside the payload.
    const auto [subType, subDesc] =
        getSubSupply(request.docType, DocumentMapFields::text(doc, "purpose").value_or(""));
    const bool outward = request.supplyType == "O";
    // The company is the sender of an outward movement and the receiver otherwise. Every supply
    // type other than "O" is treated as inward.
    const EwaySide from = outward ? ewayCompanySide(company) : ewayPartySide(doc);
    const EwaySide to = outward ? ewayPartySide(doc) : ewayCompanySide(company);
    const auto date = DocumentMapFields::integer(doc, "doc_date");

    Json payload = Json::object();
    payload["supplyType"] = request.supplyType;
    payload["subSupplyType"] = subType;
    payload["subSupplyDesc"] = subDesc;
    payload["docType"] = request.docType;
    payload["docNo"] = DocumentMapFields::value(doc, "doc_number");
    payload["docDate"] = date ? Json(DocumentMapFields::localDate(*date)) : Json(nullptr);
    ewayAddSide(payload, "from", from);
    // The actual dispatch state repeats the state of the "from" side, and the actual delivery
    // state below repeats that of the "to" side. Both follow the swap above.
    payload["actFromStateCode"] = from.stateCode;
    ewayAddSide(payload, "to", to);
    payload["actToStateCode"] = to.stateCode;
    payload["transactionType"] = 1;
    // The totals are the stored amounts of the document, not sums over the lines passed in, so the
    // caller must pass the lines that belong to this document.
    payload["totalValue"] = DocumentMapFields::rupees(doc, "taxable_amount_paise");
    payload["cgstValue"] = DocumentMapFields::rupees(doc, "cgst_paise");
    payload["sgstValue"] = DocumentMapFields::rupees(doc, "sgst_paise");
    payload["igstValue"] = DocumentMapFields::rupees(doc, "igst_paise");
    payload["cessValue"] = DocumentMapFields::rupees(doc, "cess_paise");
    payload["totInvValue"] = DocumentMapFields::rupees(doc, "payable_amount_paise");
    payload["transporterId"] = ewayOptionalText(transport.transporterId);
    payload["transporterName"] = ewayOptionalText(transport.transporterName);
    payload["transDocNo"] = ewayOptionalText(transport.transDocNo);
    payload["transMode"] = transport.transMode;
    payload["transDistance"] = transport.transDistance;
    payload["vehicleNo"] = ewayOptionalText(transport.vehicleNo);
    payload["vehicleType"] = ewayOptionalText(transport.vehicleType);
    Json items = Json::array();
    for (const LineItem& line : lines) items.push_back(item(line, doc));
    payload["itemList"] = items;
    return payload;
}

// Draws on three sources: the stored bill gives its number, vehicle and transport document, the
// sales document gives the place, and the input gives only the remaining distance, consignment
// status and transit type. A row that lags behind the last transport update would therefore send
// the older vehicle.
Json EwayBillApi::extensionPayload(const Json& doc, const Json& row, const ExtendedInput& input) {
    const Json address = DocumentMapFields::value(doc, "ship_party_address");
    Json payload = Json::object();
    payload["ewbNo"] = DocumentMapFields::value(row, "ewaybill_no");
    payload["vehicleNo"] = DocumentMapFields::value(row, "vehicle_no");
    payload["fromPlace"] = DocumentMapFields::value(doc, "ship_party_state");
    payload["fromState"] = DocumentMapFields::value(doc, "place_of_supply");
    payload["remainingDistance"] = input.remainingDistance;
    payload["transDocNo"] = DocumentMapFields::value(row, "trans_doc_no");
    payload["transDocDate"] = DocumentMapFields::value(row, "trans_doc_date");
    payload["transMode"] = DocumentMapFields::value(row, "transport_mode");
    payload["extnRsnCode"] = 1;
    payload["extnRemarks"] = "Flood";
    payload["fromPincode"] = DocumentMapFields::value(doc, "ship_party_pincode");
    payload["consignmentStatus"] = ewayOptionalText(input.consignmentStatus);
    payload["transitType"] = ewayOptionalText(input.transitType);
    payload["addressLine1"] = address;
    payload["addressLine2"] = address;
    payload["addressLine3"] = "";
    return payload;
}

Json EwayBillApi::transportPayload(const Json& doc, const std::string& ewaybillNo, const TransportInput& input) {
    Json payload = Json::object();
    payload["ewbNo"] = ewaybillNo;
    payload["vehicleNo"] = ewayOptionalText(input.vehicleNo);
    payload["fromPlace"] = DocumentMapFields::value(doc, "ship_party_address");
    payload["fromState"] = DocumentMapFields::value(doc, "place_of_supply");
    payload["reasonCode"] = "1";
    payload["reasonRem"] = "Vehicle broke down";
    // The registry's keys for the transport document end in a blank.
    payload["transDocNo "] = ewayOptionalText(input.transDocNo);
    // The picked date is a timestamp and is sent as local date text. No date goes out as null.
    payload["transDocDate "] =
        input.transDocDate ? Json(DocumentMapFields::localDate(*input.transDocDate)) : Json(nullptr);
    payload["transMode"] = input.transMode;
    payload["vehicleType"] = ewayOptionalText(input.vehicleType);
    return payload;
}

Json EwayBillApi::generateEwayBill(const Company& company, const Json& doc, const std::vector<LineItem>& lines,
                                   const EwayBillRequest& request, const TransportInput& transport) {
    // The company id, document id and movement reason sit next to "payload", not inside it, so
    // they are not part of what buildPayload describes.
    const Json body{{"payload", buildPayload(company, doc, lines, request, transport)},
                    {"company_id", company.companyId},
                    {"doc_id", DocumentMapFields::value(doc, "doc_id")},
                    {"movementReason", request.movementReason}};
    AppLogger::i("EWAYBILL PAYLOAD ==== " + body.dump(), kEwayBillApiCaller);
    const Json ewaybill = EDocumentCall::object(EDocumentCall::post("ewaybill/generate", body), "ewaybill");
    AppLogger::i("EWAY DATA RESPONSE ==" + ewaybill.dump(), kEwayBillApiCaller);
    // An empty answer is not stored but is still returned. EwayBillService::generateEwayBill turns
    // it into a failure, and other callers must test for it too.
    if (!ewaybill.empty()) ChallanRepo::insertEwayBill(ewaybill);
    return ewaybill;
}

void EwayBillApi::cancelEwayBill(const Company& company, const std::string& ewaybillNo) {
    const Json payload{{"ewbNo", ewaybillNo}, {"cancelRsnCode", "1"}, {"cancelRmrk", "Cancelled by user"}};
    const Json cancelled = EDocumentCall::object(ewayPost("ewaybill/cancel", company, payload), "cancelEwaybill");
    AppLogger::i("EWAY DATA RESPONSE ==" + cancelled.dump(), kEwayBillApiCaller);
    // The update is made from the server's answer, not from the number passed in, so the table
    // takes what the server reports as cancelled.
    ChallanRepo::cancelEwayBill(company.companyId, cancelled);
}

void EwayBillApi::extendValidity(const Company& company, const Json& doc, const Json& ewaybillRow,
                                 const ExtendedInput& input) {
    const Json reply = ewayPost("ewaybill/extend-validity", company, extensionPayload(doc, ewaybillRow, input));
    // The reply is only logged. A caller must not expect the stored validity to have changed when
    // this returns.
    AppLogger::i("EWAY extendValidity RESPONSE ==" + DocumentMapFields::value(reply, "extendValidity").dump(), kEwayBillApiCaller);
}

void EwayBillApi::updateTransport(const Company& company, const Json& doc, const std::string& ewaybillNo,
                                  const TransportInput& input) {
    const Json updated =
        EDocumentCall::object(ewayPost("ewaybill/update-transport", company, transportPayload(doc, ewaybillNo, input)),
                              "updateEWB");
    AppLogger::i("EWAY updateTransport RESPONSE ==" + updated.dump(), kEwayBillApiCaller);
    ChallanRepo::updateEWBTransport(company.companyId, updated);
}

}  // namespace qv
