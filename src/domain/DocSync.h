#pragma once

#include "base/Clock.h"
#include "base/Json.h"
#include "domain/DocFields.h"
#include "domain/JsonRead.h"

#include <cstdint>

namespace qv {

// The deletion flag, times, sync version and device that close every document row, in that
// column order. Notes, orders and challans hold both times as read; invoices and quotations hold
// no update time and are stamped on every write instead.
class DocSync {
public:
    template <class Doc>
    static void read(Doc& d, const Json& m) {
        d.isDeleted = JsonRead::lenientInt(m, "is_deleted");
        d.createdAt = JsonRead::date(m, "created_at");
        d.updatedAt = JsonRead::date(m, "updated_at");
        readVersion(d, m);
    }

    template <class Doc>
    static void write(const Doc& d, Json& j) {
        j["is_deleted"] = d.isDeleted;
        j["created_at"] = d.createdAt;
        j["updated_at"] = d.updatedAt;
        writeVersion(d, j);
    }

    // A stamped record's creation time may come in any form; what is not an integer reads as 0,
    // so the next write stamps it.
    template <class Doc>
    static void readStamped(Doc& d, const Json& m) {
        d.isDeleted = JsonRead::lenientInt(m, "is_deleted");
        d.createdAt = JsonRead::looseDate(m, "created_at");
        readVersion(d, m);
    }

    // created_at is stamped now when never set; updated_at is always now.
    template <class Doc>
    static void writeStamped(const Doc& d, Json& j) {
        const std::int64_t now = Clock::now();
        j["is_deleted"] = d.isDeleted;
        j["created_at"] = DocFields::stampedCreatedAt(d.createdAt, now);
        j["updated_at"] = now;
        writeVersion(d, j);
    }

private:
    template <class Doc>
    static void readVersion(Doc& d, const Json& m) {
        d.syncVersion = JsonRead::lenientInt(m, "sync_version");
        d.deviceId = JsonRead::requiredText(m, "device_id");
    }

    template <class Doc>
    static void writeVersion(const Doc& d, Json& j) {
        j["sync_version"] = d.syncVersion;
        j["device_id"] = d.deviceId;
    }
};

}  // namespace qv
