#pragma once

#include "db/returns/ReturnDocumentLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    // taxed at a rate above 0, how many are outside the tax (nil-rated, exempt, non-GST) and the
    // stored taxable value of those by kind: a return reports them apart from the taxed lines of
    // the same document.
    std::int64_t lineCount = 0;
    std::int64_t taxedLineCount = 0;
    std::int64_t nilAmount = 0;
    std::int64_t exemptAmount = 0;
    std::int64_t nonGstAmount = 0;
    std::int64_t outsideLineCount = 0;
    std::vector<ReturnDocumentLine> lines;

    // The invoice a note names, as far as a return asks where that invoice was filed.
    struct NamedInvoice {
        std::int64_t docDate = 0;
        std::int64_t payableAmount = 0;
        std::optional<std::string> placeOfSupply;
        std::optional<std::string> partyGstin;
    };
    // Notes only, and only when the named invoice is found.
    std::optional<NamedInvoice> namedInvoice;

    // Adds a line, counting it into the figures above.
    void addLine(ReturnDocumentLine line) {
        ++lineCount;
        if (line.gstRate != 0) ++taxedLineCount;
        if (std::int64_t* outside = outsideAmountOf(line.gstCategory)) {
            *outside += line.taxable;
            ++outsideLineCount;
        }
        lines.push_back(std::move(line));
    }

    // Frees the lines, keeping what addLine counted of them, for a return that adds up only
    // documents' totals and should not hold a year's lines.
    void dropLines() { std::vector<ReturnDocumentLine>().swap(lines); }

    bool registered() const { return partyGstin && !partyGstin->empty(); }
    std::string placeOfSupplyText() const { return placeOfSupply.value_or(""); }
    std::int64_t taxable() const { return sign * taxableAmount; }
    std::int64_t cgst() const { return sign * cgstAmount; }
    std::int64_t sgst() const { return sign * sgstAmount; }
    std::int64_t igst() const { return sign * igstAmount; }
    std::int64_t cess() const { return sign * cessAmount; }
    std::int64_t tax() const { return cgst() + sgst() + igst() + cess(); }
    std::int64_t invoiceValue() const { return sign * payableAmount; }

    // Nil-rated, exempt and non-GST lines are outside the tax. Compared as views, which set the
    // lengths against each other first: every line of a return is asked.
    static constexpr std::string_view kNil = "NIL";
    static constexpr std::string_view kExempt = "EXEMPT";
    static constexpr std::string_view kNonGst = "NON_GST";
    static bool outsideTax(const std::optional<std::string>& category) {
        if (!category) return false;
        const std::string_view text = *category;
        return text == kNil || text == kExempt || text == kNonGst;
    }
    // The figure a line outside the tax adds to, or none for a taxed line.
    std::int64_t* outsideAmountOf(const std::optional<std::string>& category) {
        if (!outsideTax(category)) return nullptr;
        const std::string_view text = *category;
        return text == kNil ? &nilAmount : text == kExempt ? &exemptAmount : &nonGstAmount;
    }
    // Signed value of the lines outside the tax, and of the rest: a taxable invoice's nil-rated
    // line is no taxable supply.
    std::int64_t outsideTaxValue() const { return sign * (nilAmount + exemptAmount + nonGstAmount); }
    std::int64_t taxedValue() const { return taxable() - outsideTaxValue(); }
    // Every line is outside the tax (a note that only adjusts a value has none and is taxed).
    bool whollyOutsideTax() const {
        return lineCount > 0 && outsideLineCount == lineCount;
    }
};

}  // namespace qv
