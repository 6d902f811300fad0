/*
 * Reads the primary bank and the billing party for an opening editor, turning a failed read into
 * an empty result. Callers therefore cannot tell a failure from a record that does not exist; the
 * difference shows in the log alone.
 */
#include "services/documents/DocumentOpening.h"

#include "base/AppLogger.h"
#include "db/masters/BankRepo.h"
#include "db/masters/PartyRepo.h"

namespace qv {

std::optional<BankAccount> DocumentOpening::primaryBank(const Company& company, const char* caller) {
    if (company.companyId.empty()) {
        AppLogger::w("Skipping bank load (no companyId)", caller);
        return std::nullopt;
    }
    try {
        auto bank = BankRepo::getPrimaryBankAccount(company.companyId);
        AppLogger::i("Bank loaded: " + (bank ? bank->displayName : "none"), caller);
        return bank;
    } catch (const std::exception& e) {
        AppLogger::e("Bank repo error: ", caller, e);
        return std::nullopt;
    }
}

std::optional<Party> DocumentOpening::billParty(const std::optional<std::string>& partyId, const Company& company,
                                                const char* caller) {
    // A document without a party id is an ordinary case, so nothing is logged and the database is
    // not asked.
    if (!partyId || company.companyId.empty()) return std::nullopt;
    try {
        return PartyRepo::getCustomerByIdWithoutParty(*partyId, company.companyId);
    } catch (const std::exception& e) {
        AppLogger::e("Customer load failed: ", caller, e);
        return std::nullopt;
    }
}

}  // namespace qv
