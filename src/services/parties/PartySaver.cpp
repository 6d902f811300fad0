/*
 * Surrounds the party repository's writes with the lookups and refusals they need. A new party
 * first gets its company's open financial year and a voucher number, and both go into the insert
 * with it. Edits, deletes and restores pass straight to the repository with the company id, and a
 * delete refused for an open balance comes back as an AppError with readable text.
 */
#include "services/parties/PartySaver.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "db/masters/PartyBalanceOpen.h"
#include "db/masters/PartyRepo.h"
#include "db/numbering/MiscApi.h"
#include "db/reports/ReportRepo.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"
#include "domain/TransactionType.h"
#include "services/settings/ConfigService.h"

namespace qv {

// The typed values are trimmed before the lookup, so spaces around a name, mobile or GSTIN are not
// searched for.
std::optional<Party> PartySaver::findExisting(const PartyForm::Input& input, const std::string& companyId) {
    return PartyRepo::getCustomerByMobileOrGstOrName(
        std::string(TextUtil::trim(input.mobile)), std::string(TextUtil::trim(input.gstin)),
        std::string(TextUtil::trim(input.name)), input.supplier ? "Supplier" : "Customer", companyId);
}

Party PartySaver::addCustomer(const Party& party) {
    const std::string fyId = ReportRepo::getOpenFinancialYear(party.companyId);
    const std::string voucherNo = MiscApi::instance().generateVoucherNumber(
        party.companyId, Clock::now(), TransactionType(TransactionType::openingBalance));
    return PartyRepo::insertCustomer(party, fyId, voucherNo);
}

void PartySaver::updateCustomer(const Party& party, const std::string& companyId) {
    if (CommonUtil::isCashCustomer(party)) throw AppError("Cash Customer Cannot be updated");
    PartyRepo::update(party, companyId);
}

void PartySaver::remove(const Party& party, const std::string& companyId) {
    try {
        PartyRepo::deleteParty(party, companyId);
    } catch (const PartyBalanceOpen& open) {
        // Only the open-balance refusal is reworded here; other exceptions from the delete reach
        // the caller unchanged.
        throw AppError(PartyBalanceOpen::messageFor(
            ConfigService::instance().formatCurrencySymbolOne(PartyBalanceOpen::magnitude(open.balancePaise()))));
    }
}

void PartySaver::restore(const std::string& partyId, const std::string& companyId) {
    PartyRepo::activateParty(partyId, companyId);
}

}  // namespace qv
