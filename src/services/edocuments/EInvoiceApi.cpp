/*
 * Builds the e-invoice JSON from a company, a document map and its lines, sends it through
 * EDocumentCall and hands back the object the server answers with. Generation goes from
 * buildPayload to the post to a row ready for storing; cancellation works from that stored row and
 * checks its IRN and acknowledgement date before sending. Nothing is stored here, and failures
 * leave as exceptions, except in withinCancelWindow, which answers false for a date it cannot
 * read.
 */
#include "services/edocuments/EInvoiceApi.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "domain/CommonUtil.h"
#include "domain/StateCode.h"
#include "domain/UnitUQC.h"
#include "services/edocuments/DocumentMapFields.h"
#include "services/edocuments/EDocumentCall.h"

namespace qv {

namespace {

constexpr const char* kEInvoiceApiCaller = "EInvoiceApi";
constexpr std::int64_t kEInvoiceHourMs = 60LL * 60 * 1000;

std::string einvoiceRupees(std::int64_t paise) { return CommonUtil::paiseToRupees(paise); }

// An acknowledgement date is kept as epoch milliseconds, or their decimal text.
std::optional<std::int64_t> einvoiceAckDateOf(const Json& row) {
    const auto found = row.find("ack_date");
    // No date at all is an ordinary answer, told apart from a date that is there but unreadable,
    // which throws below.
    if (found == row.end() || found->is_null()) return std::nullopt;
    if (found->is_number_integer()) return found->get<std::int64_t>();
    if (found->is_string()) {
        try {
            std::size_t used = 0;
            const std::int64_t value = std::stoll(found->get<std::string>(), &used);
            // The whole text has to be the number: for "1700000000000x" stoll reads 13 of 14
            // characters, so the value is rejected.
            if (used == found->get<std::string>().size()) return value;
        } catch (const std::exception&) {
        }
    }
    throw AppError("Ack date missing");
}

}  // namespace

EInvoiceApi& EInvoiceApi::instance() {
    static EInvoiceApi api;
    return api;
}

// Details the company lacks are sent as null instead of being left out, so the object has the same
// members for every seller.
Json EInvoiceApi::sellerDetails(const Company& company) {
    const auto code = StateCode::fromLabelToCode(company.companyState.value_or(""));
    Json seller = Json::object();
    seller["Gstin"] = company.gstin ? Json(*company.gstin) : Json(nullptr);
    seller["LglNm"] = company.companyName;
    seller["TrdNm"] = company.companyName;
    // The company has a single address text, which serves as both the address line and the
    // location.
    const Json address = company.companyAddress ? Json(*company.companyAddress) : Json(nullptr);
    seller["Addr1"] = address;
    seller["Loc"] = address;
    seller["Pin"] = company.pincode ? Json(*company.pincode) : Json(nullptr);
    // A state label that yields no code gives null here, not an error.
    seller["Stcd"] = code ? Json(std::to_string(*code)) : Json(nullptr);
    seller["Ph"] = company.mobile ? Json(*company.mobile) : Json(nullptr);
    seller["Em"] = company.email ? Json(*company.email) : Json(nullptr);
    return seller;
}

// Copies the stored members as they are, keeping their JSON type, with null for an absent one. The
// document has one name, one address and one place of supply, so each of these fills two members.
Json EInvoiceApi::buyerDetails(const Json& doc) {
    const auto field = [&](const char* key) { return DocumentMapFields::value(doc, key); };
    Json buyer = Json::object();
    buyer["Gstin"] = field("party_gstin");
    buyer["LglNm"] = field("party_name");
    buyer["TrdNm"] = field("party_name");
    buyer["Pos"] = field("place_of_supply");
    buyer["Addr1"] = field("party_address");
    buyer["Loc"] = field("party_address");
    buyer["Pin"] = field("party_pincode");
    buyer["Stcd"] = field("place_of_supply");
    buyer["Ph"] = field("party_mobile");
    buyer["Em"] = field("party_email");
    return buyer;
}

// The position is the line's number counted from 1, sent as text. Amounts are taken from the line
// as already computed; nothing is recalculated here.
Json EInvoiceApi::item(const LineItem& line, std::size_t position) {
    const auto unit = UnitUQC::fromLabelToUqc(line.unit);
    Json item = Json::object();
    item["SlNo"] = std::to_string(position);
    item["PrdDesc"] = line.itemName;
    item["IsServc"] = "N";
    item["HsnCd"] = line.itemHsn ? Json(*line.itemHsn) : Json(nullptr);
    item["Qty"] = line.quantity.toString();
    item["Unit"] = unit ? Json(*unit) : Json(nullptr);
    item["UnitPrice"] = einvoiceRupees(line.unitPricePaise);
    // Both the total and the assessable amount are the taxable amount, so no separate discount
    // appears in the request.
    item["TotAmt"] = einvoiceRupees(line.taxableAmountPaise);
    item["AssAmt"] = einvoiceRupees(line.taxableAmountPaise);
    // The rate goes through the same formatter as the amounts, as it is counted in hundredths of a
    // percent: 1800 stands for 18 percent.
    item["GstRt"] = einvoiceRupees(line.gstRate);
    item["IgstAmt"] = einvoiceRupees(line.igstPaise);
    item["CgstAmt"] = einvoiceRupees(line.cgstPaise);
    item["SgstAmt"] = einvoiceRupees(line.sgstPaise);
    item["TotItemVal"] = einvoiceRupees(line.lineTotalPaise);
    return item;
}

Json EInvoiceApi::buildPayload(const Company& company, const std::string& docType, const Json& doc,
                               const std::vector<LineItem>& lines) {
    Json payload = Json::object();
    payload["Version"] = "1.1";
    payload["TranDtls"] = Json{{"TaxSch", "GST"}, {"SupTyp", "B2B"}, {"RegRev", "N"}, {"EcmGstin", nullptr},
                               {"IgstOnIntra", "N"}};
    // A missing or non-integer date is sent as null; otherwise the day is the one on the local
    // calendar.
    const auto date = DocumentMapFields::integer(doc, "doc_date");
    payload["DocDtls"] = Json{{"Typ", docType},
                              {"No", DocumentMapFields::value(doc, "doc_number")},
                              {"Dt", date ? Json(DocumentMapFields::localDate(*date)) : Json(nullptr)}};
    payload["SellerDtls"] = sellerDetails(company);
    payload["BuyerDtls"] = buyerDetails(doc);
    Json items = Json::array();
    // The line order is kept and the index shifted by one, so the first line is number "1".
    for (std::size_t i = 0; i < lines.size(); ++i) items.push_back(item(lines[i], i + 1));
    payload["ItemList"] = items;
    // The totals come from the document map and are not summed from the lines, so both must
    // already agree when they are passed in.
    payload["ValDtls"] = Json{{"AssVal", DocumentMapFields::rupees(doc, "taxable_amount_paise")},
                              {"CgstVal", DocumentMapFields::rupees(doc, "cgst_paise")},
                              {"SgstVal", DocumentMapFields::rupees(doc, "sgst_paise")},
                              {"IgstVal", DocumentMapFields::rupees(doc, "igst_paise")},
                              {"TotInvVal", DocumentMapFields::rupees(doc, "payable_amount_paise")}};
    return payload;
}

Json EInvoiceApi::generateIRN(const Company& company, const std::string& docType, const Json& doc,
                              const std::vector<LineItem>& lines) {
    // The ids travel beside the payload, outside the part laid out after the schema.
    const Json body{{"payload", buildPayload(company, docType, doc, lines)},
                    {"company_id", company.companyId},
                    {"doc_id", DocumentMapFields::value(doc, "doc_id")}};
    AppLogger::i("EINVOICE PAYLOAD ==== " + body.dump(), kEInvoiceApiCaller);
    // Throws when the reply has no "einvoice" object, so the code below can rely on its shape.
    Json einvoice = EDocumentCall::object(EDocumentCall::post("einvoice/generate", body), "einvoice");
    AppLogger::i("IRN RESPONSE === " + DocumentMapFields::text(doc, "doc_number").value_or(""), kEInvoiceApiCaller);
    if (einvoice.contains("gsp_response_json") && !einvoice["gsp_response_json"].is_null()) {
        // Flattens the nested reply into one text value for storing; a missing or null member is
        // left alone.
        einvoice["gsp_response_json"] = einvoice["gsp_response_json"].dump();
    }
    return einvoice;
}

bool EInvoiceApi::withinCancelWindow(const Json& einvoiceRow) {
    try {
        const auto ackDate = einvoiceAckDateOf(einvoiceRow);
        // Integer division drops the started hour: 23 h 59 min gives 23 and passes, exactly 24 h
        // gives 24 and does not.
        return ackDate && (Clock::now() - *ackDate) / kEInvoiceHourMs < 24;
    } catch (const AppError&) {
        // An unreadable date counts as outside the window, so a screen asking only what to show
        // gets an answer instead of an exception.
        return false;
    }
}

Json EInvoiceApi::cancelIRN(const Company& company, const Json& einvoiceRow) {
    const auto irn = DocumentMapFields::text(einvoiceRow, "irn");
    if (!irn || irn->empty()) throw AppError("IRN not found");
    // Tested apart from the window, which is also false without a date; otherwise a missing date
    // would be reported as a 24-hour limit that has passed.
    if (!einvoiceAckDateOf(einvoiceRow)) throw AppError("Ack date missing");
    if (!withinCancelWindow(einvoiceRow)) throw AppError("IRN can be cancelled only within 24 hours");
    // The reason code and remark are fixed, so each cancellation is sent with the same ones.
    const Json body{{"payload", {{"Irn", *irn}, {"CnlRsn", "2"}, {"CnlRem", "Wrong entry"}}},
                    {"company_id", company.companyId}};
    const Json cancelled = EDocumentCall::object(EDocumentCall::post("einvoice/cancel", body), "cancelIRN");
    AppLogger::i("CANCEL IRN RESPONSE ==" + cancelled.dump(), kEInvoiceApiCaller);
    return cancelled;
}

}  // namespace qv
