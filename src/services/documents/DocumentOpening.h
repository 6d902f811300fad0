#pragma once

#include "domain/BankAccount.h"
#include "domain/Company.h"
#include "domain/LineItem.h"
#include "domain/Party.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// What every document editor reads when it opens, whatever the document. A part that cannot be
// read is logged under the editor's name and left out, so the editor still opens.
class DocumentOpening {
public:
    // What opening reads for every document: the bank and, for a stored document, its billing party
    // and lines (the editor reads the lines itself).
    struct Read {
        std::optional<BankAccount> primaryBank{};
        std::optional<Party> party{};  // the billing party, when it can still be read
        std::vector<LineItem> lines{};
    };

    // The bank, and the billing party of a stored document.
    template <class Doc>
    static Read read(const Company& company, const std::optional<Doc>& stored, const char* caller) {
        Read read;
        read.primaryBank = primaryBank(company, caller);
        if (stored) read.party = billParty(stored->partyId, company, caller);
        return read;
    }
    // The company's primary bank account; none for a company without an id.
    static std::optional<BankAccount> primaryBank(const Company& company, const char* caller);
    // The stored document's billing party as the master holds it now, when it can still be read.
    static std::optional<Party> billParty(const std::optional<std::string>& partyId, const Company& company,
                                          const char* caller);
};

}  // namespace qv
