#pragma once

#include "domain/BankAccount.h"
#include "domain/Company.h"
#include "domain/Party.h"

#include <optional>
#include <string>

namespace qv {

// What every document editor reads when it opens, whatever the document. A part that cannot be
// read is logged under the editor's name and left out, so the editor still opens.
class DocumentOpening {
public:
    // The company's primary bank account; none for a company without an id.
    static std::optional<BankAccount> primaryBank(const Company& company, const char* caller);
    // The stored document's billing party as the master holds it now, when it can still be read.
    static std::optional<Party> billParty(const std::optional<std::string>& partyId, const Company& company,
                                          const char* caller);
};

}  // namespace qv
