#pragma once

#include "base/Json.h"
#include "db/NamePageKey.h"
#include "domain/Account.h"
#include "domain/Party.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Txn;

// The customers and suppliers of a company. Every party owns a ledger account ("AR" for a
// customer, "AP" for a supplier) made together with it; all its postings run through that
// account and its balance is read back from the legs that carry it as `party_account_id`.
// Reads run on the shared connection; writes mark the company for sync and open their own
// transaction, so none of them may be called from inside another transaction.
class PartyRepo {
public:
    static constexpr int kPageSize = 8;

    struct Page {
        std::vector<Party> rows;
        std::int64_t total = 0;
    };

    // One page of the company's live parties ordered by name; a search text that is not blank
    // keeps those whose name, GSTIN or mobile contains it (the text taken literally).
    static Page fetchParties(const std::string& companyId, std::int64_t offset, const std::string& search);
    // The same list paged by key: at most `limit` parties ordered by name and id, after `after`
    // (from the first without it). A page deep in the list costs what the first page costs.
    static std::vector<Party> fetchPartyPage(const std::string& companyId, const std::string& search,
                                             const std::optional<NamePageKey>& after, int limit = kPageSize);
    // How many live parties of the company the search keeps.
    static std::int64_t countParties(const std::string& companyId, const std::string& search);
    // Live parties of the company.
    static std::int64_t getTotalRowCount(const std::string& companyId);
    // Live parties of one type whose name or mobile contains `text`.
    static std::vector<Party> getCustomersList(const std::string& text, const std::string& partyType,
                                               const std::string& companyId);
    // Live parties of either type whose name or mobile contains `text`.
    static std::vector<Party> getCustomersListWithoutParty(const std::string& text, const std::string& companyId);
    // Deleted parties too; fails with "Party not found" when none matches.
    static Party getCustomerById(const std::string& partyId, const std::string& partyType,
                                 const std::string& companyId);
    static Party getCustomerByIdWithoutParty(const std::string& partyId, const std::string& companyId);
    // The party, deleted or not, that a new entry would duplicate: same GSTIN, else same mobile,
    // else same name and type (each only when given, exact match).
    static std::optional<Party> getCustomerByMobileOrGstOrName(const std::string& mobile, const std::string& gstin,
                                                              const std::string& name, const std::string& partyType,
                                                              const std::string& companyId);
    // Debits minus credits of the party's legs in the year's live vouchers; 0 when none.
    static std::int64_t getPartyBalance(const std::string& partyId, const std::string& fyId,
                                        const std::string& companyId);
    // The same for every live party that has legs in that year; parties without any are absent.
    static std::map<std::string, std::int64_t> getPartyBalances(const std::string& fyId,
                                                                const std::string& companyId);
    // The same for the given parties only (a page of a list); parties without legs are absent.
    static std::map<std::string, std::int64_t> getPartyBalancesOf(const std::vector<std::string>& partyIds,
                                                                  const std::string& fyId,
                                                                  const std::string& companyId);
    // The company's system accounts, deleted and inactive ones included.
    static std::vector<Account> getAccountForSystemGen(const std::string& companyId);
    static std::vector<Party> getAllPartiesForExport(const std::string& companyId);

    // Stores a new party with its ledger account and, for an opening balance above 0, its
    // opening-balance voucher numbered `voucherNo` in year `fyId`. Returns the party as stored.
    static Party insertCustomer(const Party& party, const std::string& fyId, const std::string& voucherNo);
    // Stores the edited party and renames/retypes its account; the opening voucher stays as it is.
    // Fails with "Party account missing" for a party without an account.
    static void update(const Party& party, const std::string& companyId);
    // Soft-deletes the party and its account; the number of party rows changed. A party whose
    // live legs (every year) do not net to zero is refused with `PartyBalanceOpen`.
    static std::int64_t deleteParty(const Party& party, const std::string& companyId);
    // Brings a deleted party back together with its account.
    static void activateParty(const std::string& partyId, const std::string& companyId);
};

}  // namespace qv
