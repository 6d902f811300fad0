#pragma once

#include "base/Json.h"
#include "db/documents/DocumentSave.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Txn;

// What each save of a challan did to stock, told apart by the movements themselves. A save stamps
// its lines and its movements with one instant and its machine, so (created_at, device_id) names
// the save on every machine, however its rows arrived. A save or delete names the rows that take
// back what the challan moved before it after itself, so they are known from the movements its
// lines made. Rows that two machines may each write to settle the same saves carry names of what
// they settle, so both write one row.
class ChallanSaveStock {
public:
    using Save = DocumentSave;
    // Names a new movement by its item and direction; an empty name takes a random id.
    using Naming = std::function<std::string(const std::string& itemId, const std::string& docType)>;

    // Writes, for each item and direction, the opposite of what `movements` (ChallanMovements::of
    // rows) still add up to, dated `dated` and stamped as `stamp`. Returns the rows written.
    static int takeBack(Txn& txn, const std::string& companyId, const std::string& refNo,
                        const std::vector<Json>& movements, std::int64_t dated, const Save& stamp,
                        const Naming& naming);
    // The id of the row by which the save or delete `save` of the challan takes back what the
    // challan had moved of the item in that direction.
    static std::string reversalId(const std::string& docId, const Save& save, const std::string& itemId,
                                  const std::string& docType, bool deleting);

    // The challan's movements by the save that wrote them.
    static std::map<Save, std::vector<Json>> bySave(const std::vector<Json>& movements);
    // Whether the row is one by which a save or delete took back what the challan moved before it.
    static bool isReversal(const std::string& docId, const Json& row);
    // Whether the save's movements are the reversals of a delete.
    static bool isDelete(const std::string& docId, const Save& save, const std::vector<Json>& movements);

    // Takes back all that one save of the challan moved, its reversal of earlier saves included,
    // stamped as that save, so that its movements add up to nothing; a second call writes nothing.
    // For saves of rows written before a save named itself on its challan.
    static int undo(Txn& txn, const std::string& companyId, const std::string& docId, const std::string& refNo,
                    const Save& save, const std::vector<Json>& movements);
    // Brings the challan's movements, item by item and direction by direction, to what the lines
    // of the save `kept` moved, or to nothing for a deleted challan (no `kept`): whatever else
    // they hold, saves that lost, a delete that lost, rows that arrived after the saves were
    // settled, is taken back. Waits, writing nothing, while the kept save's movements have not
    // come in, and leaves a deleted challan that no delete of this program took back as it stands.
    // Returns the rows written; once they are in, a second call writes nothing.
    static int settle(Txn& txn, const std::string& companyId, const std::string& docId, const std::string& refNo,
                      const std::vector<Json>& movements, const std::optional<Save>& kept);
};

}  // namespace qv
