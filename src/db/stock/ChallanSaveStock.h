#pragma once

#include "base/Json.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv {

class Txn;

// What each save of a challan did to stock, told apart by the movements themselves. A save stamps
// its lines and its movements with one instant and its machine, so (created_at, device_id) names
// the save on every machine, however its rows arrived. A delete names its reversals after itself,
// so they tell a delete from a save. Rows that two machines may each write to settle the same
// saves carry names of what they settle, so both write one row.
class ChallanSaveStock {
public:
    struct Save {
        std::int64_t at = 0;
        std::string deviceId{};
        auto operator<=>(const Save&) const = default;
    };
    // Names a new movement by its item and direction; an empty name takes a random id.
    using Naming = std::function<std::string(const std::string& itemId, const std::string& docType)>;

    // Writes, for each item and direction, the opposite of what `movements` (ChallanMovements::of
    // rows) still add up to, dated `dated` and stamped as `stamp`. Returns the rows written.
    static int takeBack(Txn& txn, const std::string& companyId, const std::string& refNo,
                        const std::vector<Json>& movements, std::int64_t dated, const Save& stamp,
                        const Naming& naming);
    // The id of the reversal that the delete `save` of the challan writes for the item and direction.
    static std::string deleteReversalId(const std::string& docId, const Save& save, const std::string& itemId,
                                        const std::string& docType);

    // The challan's movements by the save that wrote them.
    static std::map<Save, std::vector<Json>> bySave(const std::vector<Json>& movements);
    // Whether the save's movements are the reversals of a delete.
    static bool isDelete(const std::string& docId, const Save& save, const std::vector<Json>& movements);

    // Takes back all that one save of the challan moved, its reversal of earlier saves included,
    // stamped as that save, so that its movements add up to nothing; a second call writes nothing.
    static int undo(Txn& txn, const std::string& companyId, const std::string& docId, const std::string& refNo,
                    const Save& save, const std::vector<Json>& movements);
    // Brings a deleted challan's movements back to nothing where a delete of this program left
    // some: the saves of another machine that the delete never saw.
    static int settleDeleted(Txn& txn, const std::string& companyId, const std::string& docId,
                             const std::string& refNo, const std::string& deviceId,
                             const std::vector<Json>& movements);
};

}  // namespace qv
