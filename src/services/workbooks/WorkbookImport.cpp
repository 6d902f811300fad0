/*
 * Imports a workbook in two stages: the whole sheet is read into memory, then its records are
 * stored piece by piece through the item or party batch import. Files and byte arrays differ only
 * in the reader they use and meet in importRows. Each way out returns an outcome with the number
 * of records stored so far, so a failure or cancellation halfway still tells how many went in. The
 * stop request is handed to the reader and asked again between pieces.
 */
#include "services/workbooks/WorkbookImport.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/imports/BatchRowError.h"
#include "db/imports/ItemBatchImport.h"
#include "db/imports/PartyBatchImport.h"
#include "services/workbooks/ItemWorkbook.h"
#include "services/workbooks/WorkbookCancelled.h"
#include "services/workbooks/XlsxReader.h"

#include <algorithm>

namespace qv {

namespace {

constexpr const char* kWorkbookImportCaller = "WorkbookImport";

std::string workbookImportCount(std::int64_t stored) { return std::to_string(stored) + " Row Effected"; }

// `stored` counts the records of the pieces finished before the failure, and the message repeats
// it for the user.
WorkbookImport::Outcome workbookImportFailure(WorkbookKind kind, const std::string& reason, std::int64_t stored) {
    return {false, false, stored,
            "Failed to add " + workbookKindWord(kind) + ": " + reason + ", " + workbookImportCount(stored)};
}

WorkbookImport::Outcome workbookImportCancelled(std::int64_t stored) {
    return {false, true, stored, "Upload cancelled, " + workbookImportCount(stored)};
}

// Takes the rows from `first` up to but not including `last`, where row 0 is the heading. Items
// are first turned into text in the upload layout; parties go on as the cells were read.
void storePiece(WorkbookKind kind, const WorkbookRows& rows, std::size_t first, std::size_t last, bool itemExportLayout,
                const Company& company, const std::string& deviceId, const std::string& fyId) {
    if (kind == WorkbookKind::item) {
        std::vector<std::vector<std::string>> piece;
        piece.reserve(last - first);
        for (std::size_t i = first; i < last; ++i) piece.push_back(ItemWorkbook::uploadRow(rows[i], itemExportLayout));
        ItemBatchImport::run(piece, company, deviceId, fyId);
        return;
    }
    const std::vector<std::vector<Json>> piece(rows.begin() + static_cast<std::ptrdiff_t>(first),
                                               rows.begin() + static_cast<std::ptrdiff_t>(last));
    PartyBatchImport::run(piece, company, deviceId, fyId, first);  // records count from 1 = sheet row 2
}

}  // namespace

// Reads with `read` and stores what it gave; a read that fails or is cancelled stores nothing.
template <typename Read>
WorkbookImport::Outcome workbookImportRead(WorkbookKind kind, Read read, const Company& company,
                                           const std::string& deviceId, const std::string& fyId,
                                           const WorkbookImport::Progress& progress,
                                           const WorkbookImport::StopRequested& stopRequested) {
    WorkbookRows rows;
    try {
        rows = read();
    } catch (const WorkbookCancelled&) {
        // WorkbookCancelled is itself a std::exception, so it must be caught first; otherwise a
        // cancelled read would be logged and reported as a failure.
        return workbookImportCancelled(0);
    } catch (const std::exception& error) {
        AppLogger::e("Workbook could not be read", kWorkbookImportCaller, error);
        return workbookImportFailure(kind, std::string(error.what()), 0);
    }
    return WorkbookImport::importRows(kind, rows, company, deviceId, fyId, progress, stopRequested);
}

WorkbookImport::Outcome WorkbookImport::importFile(WorkbookKind kind, const std::string& path, const Company& company,
                                                   const std::string& deviceId, const std::string& fyId,
                                                   const Progress& progress, const StopRequested& stopRequested,
                                                   const XlsxReadLimits& limits) {
    // The lambda may capture by reference because it is called before this function returns.
    return workbookImportRead(
        kind, [&] { return XlsxReader::readFirstSheetOfFile(path, limits, stopRequested); }, company, deviceId, fyId,
        progress, stopRequested);
}

WorkbookImport::Outcome WorkbookImport::importBytes(WorkbookKind kind, const QByteArray& bytes, const Company& company,
                                                    const std::string& deviceId, const std::string& fyId,
                                                    const Progress& progress, const StopRequested& stopRequested,
                                                    const XlsxReadLimits& limits) {
    return workbookImportRead(
        kind, [&] { return XlsxReader::readFirstSheet(bytes, limits, stopRequested); }, company, deviceId, fyId,
        progress, stopRequested);
}

WorkbookImport::Outcome WorkbookImport::importRows(WorkbookKind kind, const WorkbookRows& rows, const Company& company,
                                                   const std::string& deviceId, const std::string& fyId,
                                                   const Progress& progress, const StopRequested& stopRequested,
                                                   std::size_t pieceSize) {
    // A single row is just the heading. Past this point there is at least one record, so the
    // progress division below has a nonzero divisor.
    if (rows.size() <= 1) return {false, false, 0, "No data to upload"};
    const std::size_t records = rows.size() - 1;
    // Decided once from the heading row and used for every piece; parties have a single layout and
    // need no such test.
    const bool itemExportLayout = kind == WorkbookKind::item && ItemWorkbook::isExportHeading(rows[0]);
    std::int64_t stored = 0;
    // A piece size of 0 would never move `first` forward and the loop would not end.
    pieceSize = std::max<std::size_t>(pieceSize, 1);
    // With 1201 rows and pieces of 500, the pieces cover rows 1 to 500, 501 to 1000 and 1001 to
    // 1200.
    for (std::size_t first = 1; first < rows.size(); first += pieceSize) {
        // Asked only before a piece, so a running piece is completed first. A stop asked for
        // during the last piece comes too late and the import reports success.
        if (stopRequested && stopRequested()) return workbookImportCancelled(stored);
        const std::size_t last = std::min(rows.size(), first + pieceSize);
        try {
            storePiece(kind, rows, first, last, itemExportLayout, company, deviceId, fyId);
        } catch (const BatchRowError& error) {
            // Row 1 of the sheet is the heading, so record i of the sheet stands on row i + 1.
            const std::size_t sheetRow = first + error.index() + 1;
            // For a piece starting at 501 and an index of 3, the record is rows[504], which the
            // user sees as sheet row 505.
            return workbookImportFailure(
                kind, std::string(error.what()) + " (sheet row " + std::to_string(sheetRow) + ")",
                stored);
        } catch (const AppError& error) {
            // An AppError's reason goes to the user without a log entry; the handler below logs
            // other exceptions as well.
            return workbookImportFailure(kind, std::string(error.what()), stored);
        } catch (const std::exception& error) {
            AppLogger::e("Workbook piece failed", kWorkbookImportCaller, error);
            return workbookImportFailure(kind, error.what(), stored);
        }
        // Reached only when the piece was stored without an exception, so a failed piece adds
        // nothing to the count.
        stored += static_cast<std::int64_t>(last - first);
        if (!progress) continue;
        try {
            // Rises with each piece and ends at exactly 1 after the last.
            progress(static_cast<double>(stored) / static_cast<double>(records));
        } catch (const std::exception& error) {
            // A failing progress callback is logged and the import goes on, since the piece is
            // already stored.
            AppLogger::e("IN UPLOAD ERROR", kWorkbookImportCaller, error);
        }
    }
    return {true, false, stored,
            workbookKindWord(kind) + "(s) added successfully!, Number of Row Effected " + std::to_string(stored)};
}

}  // namespace qv
