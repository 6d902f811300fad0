#include "pdf/documents/DocPdfSupport.h"

#include "services/settings/ConfigService.h"

#include <cstdio>

namespace qv {

const ConfigService& DocPdfSupport::configOr(const ConfigService* given) {
    return given ? *given : ConfigService::instance();
}

QString DocPdfSupport::text(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QString();
}

QString DocPdfSupport::addressLine(const std::optional<std::string>& address, const std::optional<std::string>& pincode,
                                   const char* separator) {
    return "Address: " + text(address) + separator + text(pincode);
}

std::string DocPdfSupport::colorName(std::uint32_t argb) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%08X", argb);
    return buffer;
}

}  // namespace qv
