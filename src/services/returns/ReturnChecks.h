#pragma once

#include "db/returns/KnownLineValues.h"
#include "db/returns/ReturnDocument.h"

#include <string>
#include <vector>

namespace qv {

// A return counts every document it reads; what it cannot file as it stands (a place of supply
// that is no state code, a GST rate or a unit the tax tables do not know) is named here so the
// owner can mend the document, never silently left out.
class ReturnChecks {
public:
    // Appends one text per problem of `doc`, each naming the document and the value.
    static void check(const ReturnDocument& doc, std::vector<std::string>& problems);
    static bool knownPlaceOfSupply(const std::string& code);
    // What `check` holds a line's rate and unit against.
    static const KnownLineValues& known();
};

}  // namespace qv
