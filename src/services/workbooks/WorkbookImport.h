#pragma once

#include "services/workbooks/WorkbookKind.h"
#include "services/workbooks/WorkbookRows.h"
#include "services/workbooks/XlsxReadLimits.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <string>

namespace qv {

struct Company;

// Stores the records of an item or party workbook (every row after the first) as new masters, in
// pieces of 1000 records, each piece in one transaction with its vouchers numbered from a range
// reserved for it. Pieces stored before a failure or a cancel stay stored; the failing piece
// leaves nothing. Runs on the caller's thread (a worker): it blocks on the database and the server.
class WorkbookImport {
public:
    static constexpr std::size_t kPieceSize = 1000;

    struct Outcome {
        bool ok = false;
        bool cancelled = false;
        std::int64_t stored = 0;  // records stored, in whole pieces
        std::string message;      // what the import dialog shows
    };
    // Records stored so far divided by all records, after each piece.
    using Progress = std::function<void(double)>;
    // Asked before each piece (and while the workbook is read); true stops the import there.
    using StopRequested = std::function<bool()>;

    // Reads the workbook file's first sheet and stores its records.
    static Outcome importFile(WorkbookKind kind, const std::string& path, const Company& company,
                              const std::string& deviceId, const std::string& fyId, const Progress& progress,
                              const StopRequested& stopRequested, const XlsxReadLimits& limits = {});
    static Outcome importBytes(WorkbookKind kind, const QByteArray& bytes, const Company& company,
                               const std::string& deviceId, const std::string& fyId, const Progress& progress,
                               const StopRequested& stopRequested, const XlsxReadLimits& limits = {});
    // `pieceSize` other than kPieceSize is for tests that show the pieces on a few rows.
    static Outcome importRows(WorkbookKind kind, const WorkbookRows& rows, const Company& company,
                              const std::string& deviceId, const std::string& fyId, const Progress& progress,
                              const StopRequested& stopRequested, std::size_t pieceSize = kPieceSize);
};

}  // namespace qv
