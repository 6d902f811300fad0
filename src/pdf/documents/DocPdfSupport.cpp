/*
 * Shared helpers that let document writers resolve their settings, turn optional text into Qt
 * strings, and format addresses and colours alike.
 */
#include "pdf/documents/DocPdfSupport.h"

#include "services/settings/ConfigService.h"

#include <QStringList>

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
    QStringList parts;
    for (const auto* part : {&address, &pincode}) {
        // Trimming comes before the test, so a part of blanks counts as absent and brings no
        // separator.
        const QString value = text(*part).trimmed();
        if (!value.isEmpty()) parts.push_back(value);
    }
    if (parts.isEmpty()) return {};
    return "Address: " + parts.join(QString::fromLatin1(separator));
}

std::string DocPdfSupport::colorName(std::uint32_t argb) {
    char buffer[16];
    // Eight digits keep leading zeros: 0xFF008080 gives "#FF008080", nine characters and the
    // terminator, within the 16 bytes.
    std::snprintf(buffer, sizeof buffer, "#%08X", argb);
    return buffer;
}

}  // namespace qv
