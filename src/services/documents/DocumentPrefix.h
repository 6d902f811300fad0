#pragma once

#include <string>

namespace qv {

class ConfigService;

// The number prefix of a document type: the company's setting when it is not empty, else the
// built-in one ("INV", "BIL", "CRN", "DBN", "DC", "SO", "PO", "QT", "PF"), so no number is ever
// issued without its type's prefix. A proforma invoice has no setting of its own.
class DocumentPrefix {
public:
    static std::string of(const std::string& docType, const ConfigService& config);
};

}  // namespace qv
