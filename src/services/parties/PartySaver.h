#pragma once

#include "domain/Party.h"
#include "services/parties/PartyForm.h"

#include <optional>
#include <string>

namespace qv {

// The party form's writes, each a blocking core call for a worker. A failure is thrown with its
// reason and leaves nothing stored.
class PartySaver {
public:
    // The party, deleted or not, that a new entry would duplicate (same GSTIN, else mobile, else
    // name and type).
    static std::optional<Party> findExisting(const PartyForm::Input& input, const std::string& companyId);
    // Stores a new party with its account and, for an opening balance above 0, its opening voucher.
    // The voucher number comes from the server whether or not there is a balance, so creating a
    // party needs the server; the company's open year dates the voucher.
    static Party addCustomer(const Party& party);
    // Stores an edited party; the cash customer is refused ("Cash Customer Cannot be updated").
    static void updateCustomer(const Party& party, const std::string& companyId);
    // Deletes the party and its account. A party with a balance is refused, the balance shown in the
    // company's currency ("Settle the balance of ₹986.60 before deleting this party").
    static void remove(const Party& party, const std::string& companyId);
    // Brings back a deleted party with its stored data and its account.
    static void restore(const std::string& partyId, const std::string& companyId);
};

}  // namespace qv
