#pragma once

#include "db/returns/ReturnLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// A posted invoice or note as the returns read it: the header's stored amounts and its lines.
// `sign` turns stored amounts into the return's figures: -1 for the notes that lower the side's
// tax (a sale credit note, a purchase debit note), +1 for everything else.
struct ReturnDocument {
    std::string docId;
    std::string docNumber;
    std::int64_t docDate = 0;
    std::optional<std::string> placeOfSupply;
    std::string docType;  // "SALE", "PURCHASE", "CREDIT_NOTE" or "DEBIT_NOTE"
    bool isNote = false;
    bool isCancelled = false;
    std::string partyName;
    std::optional<std::string> partyGstin;
    std::int64_t taxableAmount = 0;
    std::int64_t payableAmount = 0;
    std::int64_t cgstAmount = 0;
    std::int64_t sgstAmount = 0;
    std::int64_t igstAmount = 0;
    std::int64_t cessAmount = 0;
    int sign = 1;
    // What the returns need to know of the lines as a whole: how many there are, how many are
    // taxed at a rate above 0, and the GST category all of them share (none when they differ; a
    // read of totals tells only the nil, exempt and non-GST ones, the only ones a return asks for).
    std::int64_t lineCount = 0;
    std::int64_t taxedLineCount = 0;
    std::optional<std::string> sharedCategory;
    std::vector<ReturnLine> lines;

    // Adds a line, counting it into the figures above.
    void addLine(ReturnLine line) {
        if (lineCount == 0) {
            sharedCategory = line.gstCategory;
        } else if (sharedCategory != line.gstCategory) {
            sharedCategory.reset();
        }
        ++lineCount;
        if (line.gstRate != 0) ++taxedLineCount;
        lines.push_back(std::move(line));
    }

    // Frees the lines, keeping what addLine counted of them, for a return that adds up only
    // documents' totals and should not hold a year's lines.
    void dropLines() { std::vector<ReturnLine>().swap(lines); }

    bool registered() const { return partyGstin && !partyGstin->empty(); }
    std::string placeOfSupplyText() const { return placeOfSupply.value_or(""); }
    std::int64_t taxable() const { return sign * taxableAmount; }
    std::int64_t cgst() const { return sign * cgstAmount; }
    std::int64_t sgst() const { return sign * sgstAmount; }
    std::int64_t igst() const { return sign * igstAmount; }
    std::int64_t cess() const { return sign * cessAmount; }
    std::int64_t tax() const { return cgst() + sgst() + igst() + cess(); }
    std::int64_t invoiceValue() const { return sign * payableAmount; }
};

}  // namespace qv
