/*
 * Turns a computed GSTR-1 result into the JSON tree of the portal file. The entry point refuses a
 * company without a GSTIN, then asks Sections for each part of the return; parts keyed by buyer,
 * place or export type go through one grouping helper, and a document's lines are merged into one
 * item per GST rate. Signs depend on the section: B2CS multiplies amounts by the document's sign,
 * while note entries carry a positive value and a type letter. Money leaves as rupee text made
 * from paise.
 */
#include "services/returns/PortalJsonTree.h"

#include "base/AppError.h"
#include "base/LocalTime.h"
#include "domain/CommonUtil.h"
#include "domain/Company.h"
#include "domain/TransactionType.h"
#include "domain/UnitUQCHelper.h"
#include "services/returns/ReturnPeriods.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <utility>

namespace qv {
namespace test {

namespace {

// Also used for rates, which are stored in hundredths of a percent, so 1800 goes through the same
// conversion as money.
std::string amount(std::int64_t paise) { return CommonUtil::paiseToRupees(paise); }

// Gives month and year as MMYYYY in local time. tm_mon counts from 0 and tm_year from 1900, so May
// 2024 arrives as 4 and 124 and leaves as 052024.
std::string returnPeriod(std::int64_t ms) {
    const std::tm fields = LocalTime::fields(ms);
    char text[32];
    std::snprintf(text, sizeof text, "%02d%04d", fields.tm_mon + 1, fields.tm_year + 1900);
    return text;
}

// A document's filed lines summed per GST rate, rates in the order of their first line. Amounts
// are the stored, unsigned ones.
std::vector<std::pair<std::int64_t, TaxFigures>> byRate(const ReturnDocument& doc) {
    std::vector<std::pair<std::int64_t, TaxFigures>> rates;
    for (const ReturnDocumentLine& line : doc.lines) {
        if (!Gstr1Result::filedAsItem(doc, line)) continue;
        auto found = std::find_if(rates.begin(), rates.end(), [&](const auto& rate) { return rate.first == line.gstRate; });
        // The insert may move the vector's storage, so the iterator it returns replaces the old
        // one. Two lines at rate 1800 of 10000 and 5000 thus end as one entry of 15000.
        if (found == rates.end()) found = rates.insert(rates.end(), {line.gstRate, TaxFigures{}});
        found->second += TaxFigures{line.taxable, line.cgst, line.sgst, line.igst, line.cess};
    }
    return rates;
}

using ItemDetail = std::function<Json(std::int64_t rate, const TaxFigures& sums)>;

// Numbers the items from 1 within each document. A document whose lines are all skipped by
// filedAsItem gets an empty array.
Json items(const ReturnDocument& doc, const ItemDetail& detail) {
    Json out = Json::array();
    int number = 0;
    for (const auto& [rate, sums] : byRate(doc)) {
        out.push_back({{"num", ++number}, {"itm_det", detail(rate, sums)}});
    }
    return out;
}

// Elements grouped under a key, the groups in the order of their first document.
Json grouped(const std::vector<ReturnDocument>& docs, const std::string& keyName, const std::string& listName,
             const std::function<std::string(const ReturnDocument&)>& keyOf,
             const std::function<Json(const ReturnDocument&)>& entry) {
    Json groups = Json::array();
    std::unordered_map<std::string, std::size_t> byKey;
    for (const ReturnDocument& doc : docs) {
        // try_emplace stores the position the new group is about to take and leaves a known key
        // alone: keys A, B, A give 0, 1, 0. Positions are kept because pushing another group can
        // move the earlier ones, which would break a reference.
        const auto [found, added] = byKey.try_emplace(keyOf(doc), groups.size());
        if (added) groups.push_back({{keyName, found->first}, {listName, Json::array()}});
        groups[found->second][listName].push_back(entry(doc));
    }
    return groups;
}

class Sections {
public:
    explicit Sections(const Gstr1Result& result) : result_(result) {}

    // Documents without a GSTIN would share one group with an empty key. Reverse charge and
    // invoice type are constants here, whatever the document holds.
    Json b2b() const {
        return grouped(result_.b2b, "ctin", "inv", [](const ReturnDocument& doc) { return doc.partyGstin.value_or(""); },
                       [&](const ReturnDocument& doc) {
                           return Json{{"inum", doc.docNumber},
                                       {"idt", ReturnPeriods::documentDate(doc.docDate)},
                                       {"val", amount(doc.invoiceValue())},
                                       {"pos", placeOf(doc)},
                                       {"rchrg", "N"},
                                       {"inv_typ", "R"},
                                       {"itms", items(doc, fullDetail(false))}};
                       });
    }

    Json b2cl() const {
        return grouped(result_.b2cl, "pos", "inv", [&](const ReturnDocument& doc) { return placeOf(doc); },
                       [](const ReturnDocument& doc) {
                           return Json{{"inum", doc.docNumber},
                                       {"idt", ReturnPeriods::documentDate(doc.docDate)},
                                       {"val", amount(doc.invoiceValue())},
                                       {"itms", items(doc, [](std::int64_t rate, const TaxFigures& sums) {
                                            return Json{{"rt", amount(rate)},
                                                        {"txval", amount(sums.taxable)},
                                                        {"iamt", amount(sums.igst)},
                                                        {"csamt", amount(sums.cess)}};
                                        })}};
                       });
    }

    // State-wise totals per rate; a credit note's lines lower them.
    Json b2cs() const {
        // Two lists filled in step: element i of keys holds the place and rate behind the joined
        // text in element i of totals, so that text needs no splitting later. Rows come out in the
        // order first met.
        std::vector<std::pair<std::string, TaxFigures>> totals;
        std::vector<std::pair<std::string, std::int64_t>> keys;
        for (const ReturnDocument& doc : result_.b2cs) {
            for (const ReturnDocumentLine& line : doc.lines) {
                if (!Gstr1Result::filedAsItem(doc, line)) continue;
                const std::string key = placeOf(doc) + "|" + std::to_string(line.gstRate);
                auto found = std::find_if(totals.begin(), totals.end(), [&](const auto& total) { return total.first == key; });
                if (found == totals.end()) {
                    found = totals.insert(totals.end(), {key, TaxFigures{}});
                    keys.emplace_back(placeOf(doc), line.gstRate);
                }
                // The stored amounts are unsigned, so the sign is what makes a credit note
                // subtract: a sale of 10000 and a credit note of 4000 at one place and rate leave
                // 6000. A row that falls to zero or below is still written.
                found->second += TaxFigures{doc.sign * line.taxable, doc.sign * line.cgst, doc.sign * line.sgst,
                                            doc.sign * line.igst, doc.sign * line.cess};
            }
        }
        Json out = Json::array();
        for (std::size_t i = 0; i < totals.size(); ++i) {
            const TaxFigures& sums = totals[i].second;
            out.push_back({{"pos", keys[i].first},
                           {"rt", amount(keys[i].second)},
                           {"txval", amount(sums.taxable)},
                           {"iamt", amount(sums.igst)},
                           {"camt", amount(sums.cgst)},
                           {"samt", amount(sums.sgst)},
                           {"csamt", amount(sums.cess)}});
        }
        return out;
    }

    Json cdnr() const {
        return grouped(result_.cdnr, "ctin", "nt", [](const ReturnDocument& doc) { return doc.partyGstin.value_or(""); },
                       [](const ReturnDocument& doc) { return noteEntry(doc); });
    }

    Json cdnur() const {
        Json out = Json::array();
        for (const ReturnDocument& doc : result_.cdnur) {
            // Export notes are told apart by the IGST of the whole document, not line by line: an
            // amount other than 0 means with payment.
            Json entry = {{"typ", !Gstr1Result::isExport(doc) ? "B2CL" : doc.igstAmount != 0 ? "EXPWP" : "EXPWOP"}};
            entry.update(noteEntry(doc));
            out.push_back(entry);
        }
        return out;
    }

    Json exp() const {
        return grouped(result_.exports, "exp_typ", "inv",
                       [](const ReturnDocument& doc) { return std::string(doc.igstAmount == 0 ? "WOPAY" : "WPAY"); },
                       [](const ReturnDocument& doc) {
                           return Json{{"inum", doc.docNumber},
                                       {"idt", ReturnPeriods::documentDate(doc.docDate)},
                                       {"val", amount(doc.invoiceValue())},
                                       {"itms", items(doc, [](std::int64_t rate, const TaxFigures& sums) {
                                            // The rate is a number here, 1800 becoming 18.0, where
                                            // the other sections that carry a rate write it as
                                            // text.
                                            return Json{{"rt", static_cast<double>(rate) / 100.0},
                                                        {"txval", amount(sums.taxable)},
                                                        {"iamt", amount(sums.igst)},
                                                        {"csamt", amount(sums.cess)}};
                                        })}};
                       });
    }

    Json nil() const {
        Json out = Json::array();
        for (const NilBucket& bucket : result_.nilRated()) {
            out.push_back({{"sply_ty", bucket.supplyType},
                           {"nil_amt", amount(bucket.nil)},
                           {"expt_amt", amount(bucket.exempt)},
                           {"ngsup_amt", amount(bucket.nonGst)}});
        }
        return {{"inv", out}};
    }

    // Rows keep the order of the result and are numbered from 1. The value is the taxable amount
    // plus the four taxes: 110000 paise with 9900 each of CGST and SGST gives 129800.
    Json hsn() const {
        Json out = Json::array();
        int number = 0;
        for (const HsnEntry& entry : result_.hsn) {
            const TaxFigures& sums = entry.figures;
            out.push_back({{"num", ++number},
                           {"hsn_sc", entry.hsn},
                           {"desc", ""},
                           {"uqc", uqcOf(entry.unit)},
                           {"qty", entry.quantity.toString()},
                           {"val", amount(sums.taxable + sums.igst + sums.sgst + sums.cgst + sums.cess)},
                           {"txval", amount(sums.taxable)},
                           {"iamt", amount(sums.igst)},
                           {"camt", amount(sums.cgst)},
                           {"samt", amount(sums.sgst)},
                           {"csamt", amount(sums.cess)}});
        }
        return {{"data", out}};
    }

    // Net issued is what was issued less what was cancelled.
    Json docIssue() const {
        const Gstr1Result::DocSummary& counts = result_.docSummary;
        // The issued count leaves out cancelled invoices, so they are added back for the gross
        // number: 10 issued and 2 cancelled give num 12, cancel 2 and net 10. Notes pass 0 as
        // cancelled, so their net equals their number.
        const std::int64_t invoices = counts.invoicesIssued + counts.cancelledInvoices;
        auto row = [](int number, const char* type, std::int64_t issued, std::int64_t cancelled) {
            return Json{{"doc_num", number}, {"doc_typ", type}, {"num", issued}, {"cancel", cancelled},
                        {"net_issue", issued - cancelled}};
        };
        return {{"doc_det", Json::array({row(1, "INV", invoices, counts.cancelledInvoices),
                                         row(2, "CRN", counts.creditNotes, 0), row(3, "DBN", counts.debitNotes, 0)})}};
    }

private:
    // A reference, not a copy, so the result must outlive this object.
    const Gstr1Result& result_;

    // A document that names no place falls back to the company's own state, which gives the
    // grouping by place a key for it.
    std::string placeOf(const ReturnDocument& doc) const {
        return doc.placeOfSupply ? *doc.placeOfSupply : result_.companyStateCode;
    }

    // The portal's unit code; a unit the tables do not know stays as stored (the return names it
    // among its problems).
    static std::string uqcOf(const std::string& unit) {
        const auto known = UnitUQCHelper::tryFromLabel(unit);
        return known ? std::string(known->uqc()) : unit;
    }

    // Both branches give the same six keys and values; only the order differs, IGST standing
    // before CGST and SGST for notes and after them for invoices. The flag is captured by value
    // because the returned function outlives this call.
    static ItemDetail fullDetail(bool noteOrder) {
        return [noteOrder](std::int64_t rate, const TaxFigures& sums) {
            if (noteOrder) {
                return Json{{"rt", amount(rate)},         {"txval", amount(sums.taxable)}, {"iamt", amount(sums.igst)},
                            {"camt", amount(sums.cgst)}, {"samt", amount(sums.sgst)},     {"csamt", amount(sums.cess)}};
            }
            return Json{{"rt", amount(rate)},         {"txval", amount(sums.taxable)}, {"camt", amount(sums.cgst)},
                        {"samt", amount(sums.sgst)}, {"iamt", amount(sums.igst)},     {"csamt", amount(sums.cess)}};
        };
    }

    // Shared by both note sections. The value is made absolute since the type letter tells the
    // direction; a type other than debit note is filed as C.
    static Json noteEntry(const ReturnDocument& doc) {
        return Json{{"nt_num", doc.docNumber},
                    {"nt_dt", ReturnPeriods::documentDate(doc.docDate)},
                    {"ntty", doc.docType == TransactionType::debitNote ? "D" : "C"},
                    {"val", amount(std::llabs(doc.invoiceValue()))},
                    {"itms", items(doc, fullDetail(true))}};
    }
};

}  // namespace

Json PortalJsonTree::convert(const Gstr1Result& result, const Company& company) {
    // An absent GSTIN and an empty one are treated alike, and the throw comes before any section
    // is built.
    const std::string gstin = company.gstin.value_or("");
    if (gstin.empty()) throw AppError("Company GSTN not found");
    const Sections sections(result);
    return Json{{"gstin", gstin},
                {"fp", returnPeriod(result.period.fromMs)},
                {"gt", 0.0},
                {"cur_gt", 0.0},
                {"version", "GST3.0"},
                {"b2b", sections.b2b()},
                {"b2cl", sections.b2cl()},
                {"b2cs", sections.b2cs()},
                {"cdnr", sections.cdnr()},
                {"cdnur", sections.cdnur()},
                {"exp", sections.exp()},
                {"nil", sections.nil()},
                {"hsn", sections.hsn()},
                {"doc_issue", sections.docIssue()}};
}

}  // namespace test
}  // namespace qv
