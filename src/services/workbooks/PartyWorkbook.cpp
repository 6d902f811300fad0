/*
 * Writes parties to a sheet, the headings on row 0 and then one row for each party in the order
 * given. Headings and cells are matched by position alone, so a column added or moved in one list
 * has to be added or moved in the other.
 */
#include "services/workbooks/PartyWorkbook.h"

#include "domain/CommonUtil.h"
#include "services/workbooks/XlsxWriter.h"

namespace qv {

namespace {

XlsxCell partyWorkbookText(const std::optional<std::string>& value) { return XlsxCell::text(value.value_or("")); }

// An absent amount is written as "0", so the cell is never blank; a present one, zero included,
// takes the form paiseToRupees gives it. The result is a text cell, not a number.
XlsxCell partyWorkbookRupees(const std::optional<std::int64_t>& paise) {
    return XlsxCell::text(paise ? CommonUtil::paiseToRupees(*paise) : "0");
}

}  // namespace

const std::vector<std::string>& PartyWorkbook::headings() {
    static const std::vector<std::string> headings = {
        "Party Name",       "Party Type",       "Mobile",          "Email",           "GSTIN",
        "Pan",              "Billing Address",  "Billing Pincode", "Billing State",   "Shipping Address",
        "Shipping Pincode", "Shipping State",   "Opening Balance", "Credit Limit"};
    return headings;
}

std::vector<XlsxCell> PartyWorkbook::exportRow(const Party& party) {
    // Absent optional fields become empty text cells and still take their place, which keeps the
    // later values under their headings.
    return {XlsxCell::text(party.partyName),        XlsxCell::text(party.partyType),
            XlsxCell::text(party.mobile),           partyWorkbookText(party.email),
            partyWorkbookText(party.gstin),         partyWorkbookText(party.pan),
            partyWorkbookText(party.billingAdd),    partyWorkbookText(party.billingPincode),
            partyWorkbookText(party.billingState),  partyWorkbookText(party.shippingAdd),
            partyWorkbookText(party.shippingPincode), partyWorkbookText(party.shippingState),
            partyWorkbookRupees(party.openingBalance), partyWorkbookRupees(party.creditLimit)};
}

void PartyWorkbook::write(const std::filesystem::path& path, const std::vector<Party>& parties) {
    XlsxWriter writer(path, "Parties");
    std::vector<XlsxCell> row;
    for (const auto& heading : headings()) row.push_back(XlsxCell::text(heading));
    writer.writeRow(0, row);
    // Party i goes to row i + 1, because row 0 holds the headings.
    for (std::size_t i = 0; i < parties.size(); ++i) writer.writeRow(static_cast<int>(i + 1), exportRow(parties[i]));
    writer.finish();
}

}  // namespace qv
