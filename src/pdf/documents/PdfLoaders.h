#pragma once

#include "base/Json.h"
#include "domain/Item.h"
#include "domain/LineItem.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// What a document writer reads beyond what it is handed. None of these fails: a missing file,
// row or item, or a failing query, gives nothing and the document is drawn without that part.
class PdfLoaders {
public:
    // The file's bytes, or nothing when no path is given, the file is missing or unreadable.
    static std::optional<QByteArray> safeLoadFileBytes(const std::optional<std::string>& path);
    // The document's live e-invoice row.
    static std::optional<Json> safeLoadEinvoice(const std::string& docId, const std::string& companyId);
    // The document's newest live e-way bill row.
    static std::optional<Json> safeLoadEWB(const std::string& docId, const std::string& companyId);
    // The items of the lines (for batch numbers and expiry dates); empty without lines.
    static std::vector<Item> fetchItemSafe(const std::vector<LineItem>& lines, const std::string& companyId);
    // A document date in the pattern of `ui_date_format` ("yyyy-MM-dd" by default); nothing, or a
    // date that cannot be formatted, gives "".
    static QString formatDate(std::optional<std::int64_t> ms);
};

}  // namespace qv
