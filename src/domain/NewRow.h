#pragma once

#include "base/Clock.h"

#include <string>

namespace qv {

// Identity of a row this machine creates: the caller may pass an id and device id, and the
// factories fill whichever is left empty with a new UUID v4 and this machine's id.
class NewRow {
public:
    static std::string idOrNew(const std::string& given);
    static std::string deviceIdOrThis(const std::string& given);

    // `fields` as a new synchronised row: its id (member `id`) and device id filled where empty,
    // created and updated now, version 1.
    template <class Row>
    static Row stamped(Row fields, std::string Row::*id) {
        const auto now = Clock::now();
        fields.*id = idOrNew(fields.*id);
        fields.deviceId = deviceIdOrThis(fields.deviceId);
        fields.createdAt = now;
        fields.updatedAt = now;
        fields.syncVersion = 1;
        return fields;
    }
};

}  // namespace qv
