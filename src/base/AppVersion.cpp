/*
 * Returns the build's QV_VERSION macro as a std::string.
 */
#include "base/AppVersion.h"

namespace qv {

std::string AppVersion::current() { return QV_VERSION; }

}  // namespace qv
