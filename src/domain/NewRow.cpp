/*
 * Hands back a given row id or device id unchecked, and replaces an empty one.
 */
#include "domain/NewRow.h"

#include "base/DeviceContext.h"
#include "base/Uuid.h"

namespace qv {

std::string NewRow::idOrNew(const std::string& given) { return given.empty() ? Uuid::v4() : given; }

std::string NewRow::deviceIdOrThis(const std::string& given) {
    return given.empty() ? DeviceContext::deviceId() : given;
}

}  // namespace qv
