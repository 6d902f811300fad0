#pragma once

#include "db/returns/ReturnDocument.h"
#include "db/returns/ReturnPeriod.h"
#include "domain/CheckedMoney.h"
#include "services/returns/HsnEntry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Nil-rated, exempt and non-GST supplies of one kind ("INTRAB2B", "INTRAB2C", "INTERB2B",
// "INTERB2C").
struct NilBucket {
    std::string supplyType;
    std::int64_t nil = 0;
    std::int64_t exempt = 0;
    std::int64_t nonGst = 0;

    std::int64_t total() const { return CheckedMoney::add(CheckedMoney::add(nil, exempt), nonGst); }
};

// The outward-supplies return of one period. Document figures are signed (ReturnDocument::sign).
struct Gstr1Result {
    ReturnPeriod period;
    std::string companyStateCode;

    struct Summary {
        std::int64_t totalDocuments = 0;  // every document read, cancelled invoices included
        std::int64_t totalTaxable = 0;
        std::int64_t totalTax = 0;
        std::int64_t totalAmount = 0;
    } summary;

    std::vector<ReturnDocument> b2b;
    std::vector<ReturnDocument> b2cl;
    std::vector<ReturnDocument> b2cs;
    std::vector<ReturnDocument> exports;
    std::vector<ReturnDocument> cdnr;
    std::vector<ReturnDocument> cdnur;  // notes to exporters among them (isExport)
    // The invoices' lines outside the tax (whole invoices and lines of taxable ones; exports'
    // lines stay in their table). In the order INTRAB2B, INTRAB2C, INTERB2B, INTERB2C, all four always present.
    std::array<NilBucket, 4> nilBuckets;
    std::vector<HsnEntry> hsn;  // a row per code and unit
    // The lines without an HSN code, which the portal's summary leaves out.
    std::optional<HsnEntry> uncodedLines;

    struct DocSummary {
        std::int64_t invoicesIssued = 0;
        std::int64_t cancelledInvoices = 0;
        std::int64_t creditNotes = 0;
        std::int64_t debitNotes = 0;
        std::int64_t netIssued() const { return invoicesIssued + creditNotes + debitNotes; }
    } docSummary;

    // Documents counted as they stand but naming a value the tax tables do not know, and what the
    // return leaves out: credit notes issued too late to lower tax, lines without an HSN code.
    std::vector<std::string> problems;

    // The buckets with something in them, in their fixed order.
    std::vector<NilBucket> nilRated() const;

    // Place of supply of a party outside India.
    static constexpr const char* kExportPlace = "96";
    static bool isExport(const ReturnDocument& doc) {
        return doc.placeOfSupply && std::string_view(*doc.placeOfSupply) == std::string_view(kExportPlace);
    }
    // Whether a line is filed among its document's items: notes and exports file every line; an
    // invoice's lines outside the tax are filed in the nil section instead.
    static bool filedAsItem(const ReturnDocument& doc, const ReturnDocumentLine& line) {
        return filedAsItem(filesEveryLine(doc), line);
    }
    // The same for a line of a document already asked `filesEveryLine`, as a loop over its lines asks.
    static bool filedAsItem(bool everyLine, const ReturnDocumentLine& line) {
        return everyLine || !ReturnDocument::outsideTax(line.gstCategory);
    }
    static bool filesEveryLine(const ReturnDocument& doc) { return doc.isNote || isExport(doc); }
};

}  // namespace qv
