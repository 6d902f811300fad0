#pragma once

#include <optional>
#include <set>
#include <string>

namespace qv {

class Txn;

// A stored document saved on two machines before either synced: each save marked the same lines
// deleted and wrote its own, and a challan's each took back the same stock, so the rows of both
// arrive everywhere. The sync keeps one version of the document's row, and with it one save: the
// save of the machine that last wrote that row. Its lines stay; the other saves' lines are
// marked deleted and, for a challan, what they moved is taken back. A challan kept deleted moves
// nothing, and a delete that lost to an edit is taken back as well. Which save wrote a row is read
// from the rows (their instant and machine), so every machine reaches the same rows whichever
// way they came, and the rows written to settle them are the same on every machine.
class ConcurrentSaves {
public:
    // The documents (by their ids) and challan numbers whose rows came in.
    struct Scope {
        std::set<std::string> docIds;
        std::set<std::string> challanNumbers;
        bool empty() const { return docIds.empty() && challanNumbers.empty(); }
    };

    // Whether rows of `table` are documents whose lines a save writes afresh.
    static bool isDocumentTable(const std::string& table);

    // Settles the company's documents within `scope`, or all of them without one. Returns the
    // rows it wrote; they are local changes, to be pushed.
    static int settle(Txn& txn, const std::string& companyId, const std::optional<Scope>& scope);
};

}  // namespace qv
