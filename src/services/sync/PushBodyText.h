#pragma once

#include "base/Json.h"
#include "services/sync/TableMeta.h"

#include <cstddef>
#include <string>

namespace qv {

// The body of one push request written as text straight from the queued rows: the bytes that
// {"company_id", "device_id", "changes": [each row's change record in wire order]} dumps to,
// without building that document. A page is hundreds of whole rows; making a record of each,
// copying it into wire order and dumping the whole cost the sending machine more than the
// server spends storing them.
class PushBodyText {
public:
    PushBodyText(const std::string& companyId, const std::string& deviceId);

    // Adds the change record of a local row of `table`: its key, DELETE or UPDATE as the row is
    // deleted or not, the row itself, its version and stamps, and this machine's id.
    void add(const TableMetaEntry& table, const Json& row);
    // That change record as text, to weigh before it is appended.
    std::string record(const TableMetaEntry& table, const Json& row) const;
    void append(const std::string& record);
    // Whether the finished body would stay within `maxBytes` with `record` appended.
    bool fits(const std::string& record, std::size_t maxBytes) const;
    std::size_t count() const { return count_; }
    // The finished body; the writer is spent after it.
    std::string take();

private:
    static void member(std::string& text, const char* name, const std::string& valueText);

    std::string text_;
    std::string deviceText_;
    std::size_t count_ = 0;
};

}  // namespace qv
