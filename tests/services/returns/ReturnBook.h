/*
 * Turns short descriptions of documents into database rows that the return computations can read.
 * A test shapes a Doc from Lines with line(), sale(), note() or purchase(), changes the fields its
 * case is about and hands it to add(). There the tax is worked out line by line, the lines are
 * stored, and their sums become the document's own totals. The constructor seeds the company and
 * its year first, and one counter names the documents that bring no id or number.
 */
#pragma once

#include "base/LocalTime.h"
#include "db/TestDatabase.h"
#include "domain/Company.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

// Hand-made documents for the return computations: a company in Maharashtra (27) with one year,
// and invoices and notes written straight into their tables with only the columns the returns
// read. Foreign keys are off, so lines need no item rows.
class ReturnBook {
public:
    static constexpr const char* kCompany = "c1";
    static constexpr const char* kYear = "fy24";
    static constexpr const char* kNextYear = "fy25";  // no year row: the returns read by date
    // A GSTIN begins with a state code, so this party belongs to state 29. The place of supply is
    // chosen apart from it and stays 27 unless given.
    static constexpr const char* kRegistered = "29AABCA0001A1ZS";

    struct Line {
        std::int64_t taxable = 0;
        // In hundredths of a percent: 1800 is 18%.
        std::int64_t gstRate = 1800;
        // Stored as given and not checked against gstRate, from which alone add() computes the
        // tax.
        std::string category = "GST_18";
        std::optional<std::string> hsn = std::string("8471");
        std::string quantity = "1";
        std::string unit = "Piece";
        // Decides between IGST and the CGST and SGST pair. Nothing derives it from the document's
        // place of supply, so a case about another state sets both.
        bool interState = false;
        // An amount in paise and not a rate, added on top of the GST.
        std::int64_t cess = 0;
    };
    struct Doc {
        std::string table = "invoice";  // or "credit_debit_note"
        std::string docType = "SALE";   // SALE, PURCHASE, CREDIT_NOTE, DEBIT_NOTE
        std::string baseDocType;        // notes: SALE or PURCHASE
        std::string number;
        std::int64_t date = 0;
        std::optional<std::string> gstin;
        std::optional<std::string> placeOfSupply = std::string("27");
        std::vector<Line> lines;
        // Lets a test put an invoice just above or below a value limit without changing its lines.
        std::optional<std::int64_t> payable;  // defaults to taxable + tax
        // Written for invoices only; add() leaves it out of a note's row.
        int cancelled = 0;
        std::string status = "POSTED";
        std::optional<std::string> reference;  // a note's invoice: its number in the note's year, or its id
        std::string fyId = kYear;
        std::string id;    // made up when empty; a note of another year names the invoice by it
        int deleted = 0;  // 1: deleted, as the books keep a removed document
    };

    ReturnBook() {
        files.seedCompany(kCompany);
        files.seedYear(kYear, kCompany, LocalTime::at(2024, 4, 1), LocalTime::at(2025, 4, 1));
        // SQLite keeps this setting per connection and ignores it inside an open transaction, so
        // it is set here, before add() writes anything.
        files.db().execute("PRAGMA foreign_keys = OFF");
        company.companyId = kCompany;
        company.companyName = "Return Traders";
        company.gstin = std::string("27AAACR0001B1ZE");
        company.companyState = std::string("Maharashtra");
    }

    // Without a year the month picks the calendar year of the seeded April to March year: day(4,
    // 20) is 20 April 2024 and day(1, 10) is 10 January 2025. Any other year must be passed.
    static std::int64_t day(int month, int dayOfMonth, int year = 0) {
        return LocalTime::at(year ? year : (month >= 4 ? 2024 : 2025), month, dayOfMonth, 10);
    }

    // Writes the document and its lines; returns its id.
    std::string add(Doc doc) {
        // Documents that bring their own id or number are counted too, so made-up names follow the
        // order of adding: the third document is doc-3 and D3 whatever the first two were called.
        ++count_;
        const std::string id = doc.id.empty() ? "doc-" + std::to_string(count_) : doc.id;
        if (doc.number.empty()) doc.number = "D" + std::to_string(count_);
        // 0 stands for "no date given" and becomes 10 May 2024, so a test of May needs to date
        // only the documents that lie elsewhere.
        if (doc.date == 0) doc.date = day(5, 10);
        std::int64_t taxable = 0, cgst = 0, sgst = 0, igst = 0, cess = 0;
        int lineNo = 0;
        for (const Line& line : doc.lines) {
            // A line of 10000 at 1800 gives a tax of 1800: 900 CGST and 900 SGST within the state,
            // or 1800 IGST and no halves between states.
            const std::int64_t tax = line.taxable * line.gstRate / 10000;
            const std::int64_t lineIgst = line.interState ? tax : 0;
            const std::int64_t half = line.interState ? 0 : tax / 2;
            taxable += line.taxable;
            cgst += half;
            sgst += half;
            igst += lineIgst;
            cess += line.cess;
            files.db().insert("line_item",
                              {{"line_item_id", id + "-l" + std::to_string(++lineNo)}, {"company_id", kCompany},
                               {"item_id", "item"}, {"doc_id", id}, {"doc_type", doc.docType}, {"item_name", "Item"},
                               {"item_code", "I"}, {"item_hsn", line.hsn ? Json(*line.hsn) : Json()},
                               {"quantity", line.quantity}, {"unit", line.unit}, {"unit_price_paise", line.taxable},
                               {"discount_type", "AMOUNT"}, {"gst_category", line.category},
                               {"gst_rate", line.gstRate}, {"subtotal_paise", line.taxable},
                               {"taxable_amount_paise", line.taxable}, {"cgst_paise", half}, {"sgst_paise", half},
                               {"igst_paise", lineIgst}, {"cess_paise", line.cess},
                               {"line_total_paise", line.taxable + tax + line.cess}, {"created_at", 0},
                               {"updated_at", 0}, {"device_id", "dev"}});
        }
        Json row = {{"doc_id", id}, {"company_id", kCompany}, {"fy_id", doc.fyId}, {"party_name", "Party " + doc.number},
                    {"party_pincode", "1"}, {"party_state", "S"}, {"party_mobile", "9"},
                    {"ship_party_name", "P"}, {"ship_party_pincode", "1"}, {"ship_party_state", "S"},
                    {"ship_party_mobile", "9"}, {"party_gstin", doc.gstin ? Json(*doc.gstin) : Json()},
                    {"place_of_supply", doc.placeOfSupply ? Json(*doc.placeOfSupply) : Json()},
                    {"doc_number", doc.number}, {"doc_type", doc.docType}, {"doc_date", doc.date},
                    {"due_date", doc.date}, {"subtotal_paise", taxable}, {"taxable_amount_paise", taxable},
                    {"cgst_paise", cgst}, {"sgst_paise", sgst}, {"igst_paise", igst}, {"cess_paise", cess},
                    {"grand_total_paise", taxable + cgst + sgst + igst + cess},
                    {"payable_amount_paise", doc.payable.value_or(taxable + cgst + sgst + igst + cess)},
                    {"status", doc.status}, {"is_deleted", doc.deleted}, {"created_at", 0}, {"updated_at", 0},
                    {"device_id", "dev"}};
        // Any table name other than "invoice" takes the note branch. The base type and the
        // reference are written only there, so setting them on an invoice has no effect.
        if (doc.table == "invoice") {
            row["is_cancelled"] = doc.cancelled;
        } else {
            row["base_doc_type"] = doc.baseDocType;
            row["reference_no"] = doc.reference ? Json(*doc.reference) : Json();
        }
        files.db().insert(doc.table, row);
        return id;
    }

    // A line at `rate` (0 is a nil-rated line).
    static Line line(std::int64_t taxable, std::int64_t rate = 1800, bool interState = false) {
        Line made;
        made.taxable = taxable;
        made.gstRate = rate;
        made.interState = interState;
        // Only the zero rate changes the category. An exempt or non-GST line is made by setting
        // the category on the returned line.
        if (rate == 0) made.category = "NIL";
        return made;
    }

    static Doc sale(std::vector<Line> lines, std::optional<std::string> gstin = std::nullopt,
                    std::optional<std::string> place = std::string("27")) {
        Doc doc;
        doc.lines = std::move(lines);
        doc.gstin = std::move(gstin);
        doc.placeOfSupply = std::move(place);
        return doc;
    }
    // The reference stays unset, which stores a null: a test that ties the note to an invoice sets
    // it on the returned Doc.
    static Doc note(const std::string& type, const std::string& side, std::vector<Line> lines,
                    std::optional<std::string> gstin = std::nullopt, std::optional<std::string> place = std::string("27")) {
        Doc doc = sale(std::move(lines), std::move(gstin), std::move(place));
        doc.table = "credit_debit_note";
        doc.docType = type;
        doc.baseDocType = side;
        return doc;
    }
    static Doc purchase(std::vector<Line> lines, std::optional<std::string> gstin = std::string("27AABS0001A1Z1")) {
        Doc doc = sale(std::move(lines), std::move(gstin));
        doc.docType = "PURCHASE";
        return doc;
    }

    TestDatabase files;
    Company company;

private:
    int count_ = 0;
};

}  // namespace qv::test
