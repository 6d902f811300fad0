/*
 * Reads the extra data for a document and turns failures into an empty result, so that a writer
 * can carry on without it. The three database readers log a warning when a query throws; the file
 * and date helpers give their empty result silently.
 */
#include "pdf/documents/PdfLoaders.h"

#include "base/AppLogger.h"
#include "db/documents/ChallanRepo.h"
#include "db/documents/InvoiceRepo.h"
#include "db/masters/ItemRepo.h"
#include "pdf/documents/PdfCells.h"
#include "services/settings/ConfigService.h"

#include <QFile>

namespace qv {
namespace {
constexpr const char* kPdfLoadersCaller = "PdfLoaders";
}

std::optional<QByteArray> PdfLoaders::safeLoadFileBytes(const std::optional<std::string>& path) {
    if (!path || path->empty()) return std::nullopt;
    QFile file(QString::fromStdString(*path));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, so the error state is checked afterwards to avoid
    // returning a partly read file. A file that is truly empty gives empty bytes, not nothing.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

std::optional<Json> PdfLoaders::safeLoadEinvoice(const std::string& docId, const std::string& companyId) {
    try {
        return InvoiceRepo::loadEinvoice(docId, companyId);
    } catch (const std::exception& e) {
        AppLogger::w(std::string("E-invoice row not read: ") + e.what(), kPdfLoadersCaller);
        // To the caller a failed query looks the same as a document without an e-invoice; only the
        // log tells them apart.
        return std::nullopt;
    }
}

std::optional<Json> PdfLoaders::safeLoadEWB(const std::string& docId, const std::string& companyId) {
    try {
        return ChallanRepo::loadEwaybill(docId, companyId);
    } catch (const std::exception& e) {
        AppLogger::w(std::string("E-way bill row not read: ") + e.what(), kPdfLoadersCaller);
        return std::nullopt;
    }
}

std::vector<Item> PdfLoaders::fetchItemSafe(const std::vector<LineItem>& lines, const std::string& companyId) {
    if (lines.empty()) return {};
    std::vector<std::string> ids;
    ids.reserve(lines.size());
    // Ids are passed in line order and repeated when two lines share an item.
    for (const LineItem& line : lines) ids.push_back(line.itemId);
    try {
        return ItemRepo::getItemByIds(ids, companyId);
    } catch (const std::exception& e) {
        AppLogger::w(std::string("Items of the lines not read: ") + e.what(), kPdfLoadersCaller);
        // With an empty list the items table still prints its batch and expiry columns, with blank
        // cells.
        return {};
    }
}

QString PdfLoaders::formatDate(std::optional<std::int64_t> ms) {
    try {
        return PdfCells::formatEpoch(ms, ConfigService::instance().formatter());
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace qv
