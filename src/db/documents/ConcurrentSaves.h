#pragma once

#include <optional>
#include <set>
#include <string>

namespace qv {

class Txn;

// A stored document saved on two machines before either synced: each save marked the same lines
// deleted and wrote its own, and a challan's each took back the same stock, so the rows of both
// arrive everywhere. The sync keeps one version of the document's row, and with it one save: the
// save the row names (see DocumentSave), or, on a row that names none, the latest save of the
// machine that last wrote it. Its lines, and only they, are live; the other saves' lines are marked
// deleted. A challan's movements are brought to what the kept save's lines moved, or to nothing
// for a deleted challan, however and in whatever order the saves' rows arrived. Which save wrote
// a row is read from the rows (their instant and machine), so every machine reaches the same rows
// whichever way they came, and the rows written to settle them are the same on every machine: once
// a conflict is settled, settling again writes nothing.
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
