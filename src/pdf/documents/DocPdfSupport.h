#pragma once

#include <QString>

#include <optional>
#include <string>

namespace qv {

class ConfigService;

// Small readings every document writer does the same way.
class DocPdfSupport {
public:
    static const ConfigService& configOr(const ConfigService* given);
    static QString text(const std::optional<std::string>& value);
    static QString text(const std::string& value) { return QString::fromStdString(value); }
    // "Address: <address> - <pincode>" as the party columns print it; a blank part is left out with
    // its separator, and with neither the result is empty (no line is printed).
    static QString addressLine(const std::optional<std::string>& address, const std::optional<std::string>& pincode,
                               const char* separator = " - ");
    // "#AARRGGBB", for the log line that names the colour a document was drawn in.
    static std::string colorName(std::uint32_t argb);
};

}  // namespace qv
