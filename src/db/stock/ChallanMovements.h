#pragma once

#include "base/Decimal.h"
#include "base/Json.h"

#include <string>
#include <vector>

namespace qv {

class DbSession;

// The stock movements a challan wrote. A movement names its challan only by number and direction
// ("INWARD", "OUTWARD"), and numbers restart every year, so several challans may share one
// number, deleted ones included. A movement belongs to the challan of its number that:
//   1. already existed when the movement was written (a challan writes its movements once it is
//      stored; a challan numbered later cannot own them),
//   2. keeps the year holding the movement's date (a challan without a year holds every date),
//   3. was stored last, then has the smallest id.
// The first rule keeps a book written before numbers restarted right: that program dated a
// challan's movements when it saved them, so a challan dated in March and saved in April has its
// movements in the next year, where the next year's challan of the same number may stand later.
// The owner is found from the rows themselves, so every machine and every way a row arrives
// (this machine's saves, a pull from another) agrees on it.
class ChallanMovements {
public:
    // The movements under `refNo` that belong to the challan `docId`, in the order they were
    // written: stock_transaction_id, item_id, doc_type, qty, unit_amount_paise, doc_date,
    // created_at and device_id of each.
    static std::vector<Json> of(DbSession& session, const std::string& companyId, const std::string& docId,
                                const std::string& refNo);

    // What the stored challan `docId` has already moved of the item and not taken back: the signed
    // sum of its own movements of it in the item's base unit, below 0 for goods it took out and
    // above 0 for goods it brought in; 0 for a challan that is not stored. Saving the challan again
    // takes exactly this back, so an edit of it may use it as stock.
    static Decimal alreadyMoved(DbSession& session, const std::string& companyId, const std::string& docId,
                                const std::string& itemId);
    // The same on the shared connection, for the editors' line entry.
    static Decimal getAlreadyMoved(const std::string& companyId, const std::string& docId,
                                   const std::string& itemId);
};

}  // namespace qv
