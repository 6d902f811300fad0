#pragma once

#include "base/Json.h"

#include <string>

namespace qv {

class DbSession;

// What a person calls a synchronised row: its kind and the name or number they know it by
// ("Sale invoice INV/0001 (Ravi Traders)", "Line \"Pens\" of Sale invoice INV/0001", "Party
// \"Ravi Traders\""), never its id or a column name. A part of a document (a line, an entry, an
// e-invoice) is named through the document it belongs to, read from this computer's database.
class SyncRowTitle {
public:
    static std::string of(DbSession& db, const std::string& table, const Json& row);
};

}  // namespace qv
