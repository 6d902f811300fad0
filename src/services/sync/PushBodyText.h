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
    // `add`, only when the finished body stays within `maxBytes`; otherwise the body stays as it
    // was. `recordBytes` is set to the size of the record either way.
    bool addWithin(const TableMetaEntry& table, const Json& row, std::size_t maxBytes, std::size_t& recordBytes);
    std::size_t count() const { return count_; }
    // The finished body; the writer is spent after it.
    std::string take();

private:
    void member(const char* name, const std::string& valueText);
    void writeRecord(const TableMetaEntry& table, const Json& row);

    std::string text_;
    std::string deviceText_;
    std::size_t count_ = 0;
};

}  // namespace qv
