/*
 * Refuses a document by throwing an AppError at the first rule it breaks, so the caller learns of
 * one problem at a time and the message text is what the user reads. isPincode is the exception:
 * it only answers, leaving the wording to its caller.
 */
#include "services/edocuments/EDocumentChecks.h"

#include "base/AppError.h"
#include "domain/Validation.h"
#include "services/edocuments/DocumentMapFields.h"

namespace qv {

namespace {

void refuseUnless(bool condition, const std::string& message) {
    if (!condition) throw AppError(message);
}

}  // namespace

void EDocumentChecks::refuseWrongCheckCharacters(const Company& company, const Json& doc) {
    refuseUnless(!Validation::gstinCheckError(company.gstin.value_or("")), "Seller GSTIN check character is wrong");
    refuseUnless(!Validation::gstinCheckError(DocumentMapFields::text(doc, "party_gstin").value_or("")),
                 "Buyer GSTIN check character is wrong");
}

void EDocumentChecks::validateLines(const std::vector<LineItem>& lines, const std::string& noItems) {
    refuseUnless(!lines.empty(), noItems);
    for (const LineItem& line : lines) {
        const std::string& name = line.itemName;
        // Must come before the length check, which dereferences itemHsn and relies on it being
        // present.
        refuseUnless(line.itemHsn && !line.itemHsn->empty(), "HSN missing for " + name);
        refuseUnless(Validation::isHsnCode(*line.itemHsn), "Invalid HSN length for " + name);
        // Strictly above zero: a line of quantity 0 is refused just like a negative one.
        refuseUnless(line.quantity > Decimal(), "Invalid quantity for " + name);
        refuseUnless(line.taxableAmountPaise > 0, "Invalid taxable value for " + name);
    }
}

bool EDocumentChecks::isPincode(const std::optional<std::string>& text) {
    // Presence is tested first, as the later two tests dereference the text.
    return text && text->size() == 6 && Validation::isPincode(*text);
}

}  // namespace qv
