/*
 * Finds the font file, reads it and registers its bytes with Qt, then returns the family name
 * under which text can ask for the face. load() gets its path from assetPath(), where a path set
 * by setAssetPath() wins over the search. One mutex guards both that override and the map of
 * families already registered.
 */
#include "pdf/layout/PdfFont.h"

#include "base/AppError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <map>
#include <mutex>

namespace qv {
namespace {

std::mutex& pdfFontMutex() {
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path& pdfFontOverride() {
    static std::filesystem::path path;
    return path;
}

}  // namespace

std::filesystem::path PdfFont::assetPath() {
    {
        // The lock covers only the override and is released before the disk is searched.
        std::lock_guard lock(pdfFontMutex());
        if (!pdfFontOverride().empty()) return pdfFontOverride();
    }
    std::vector<std::filesystem::path> candidates;
    if (QCoreApplication::instance()) {
        candidates.push_back(std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / kAssetPath);
    }
    candidates.push_back(std::filesystem::path(kAssetPath));
#ifdef QV_SOURCE_DIR
    candidates.push_back(std::filesystem::path(QV_SOURCE_DIR) / kAssetPath);
#endif
    for (const auto& candidate : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    // With no file found the first candidate is returned anyway, so the error raised by load() can
    // name a path.
    return candidates.front();
}

void PdfFont::setAssetPath(std::filesystem::path path) {
    std::lock_guard lock(pdfFontMutex());
    pdfFontOverride() = std::move(path);
}

QString PdfFont::load() {
    const std::filesystem::path path = assetPath();
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) throw AppError("Font asset not found: " + path.string());
    const QByteArray bytes = file.readAll();
    // Taken only after assetPath() has returned: it locks the same non-recursive mutex, and
    // holding it across that call would deadlock.
    std::lock_guard lock(pdfFontMutex());
    static std::map<QByteArray, QString> families;
    // Keyed by content rather than path, so the same bytes under another path reuse the family.
    if (auto found = families.find(bytes); found != families.end()) return found->second;
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty()) throw AppError("Font asset could not be read: " + path.string());
    families.emplace(bytes, names.front());
    return names.front();
}

}  // namespace qv
