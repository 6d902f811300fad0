/*
 * Keeps the upload's display state without touching a widget. start() opens a run, progress()
 * updates it and finish() closes it, while messages can be set or cleared at any time.
 */
#include "app/workbooks/WorkbookUploadState.h"

#include <algorithm>
#include <cmath>

namespace qv {

void WorkbookUploadState::start() {
    busy_ = true;
    cancelling_ = false;
    closesSoon_ = false;
    percent_ = 0;
    progressText_ = QStringLiteral("Uploading...");
    clearMessage();
}

void WorkbookUploadState::progress(double fraction) {
    // Zero keeps "Uploading..." in place until something is stored, and a reading that comes after
    // finish() cannot bring the progress line back.
    if (!busy_ || fraction <= 0) return;
    // Clamped, then rounded: 0.426 gives 43, and 1.2 gives 100.
    percent_ = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
    progressText_ = QStringLiteral("Uploading: %1%").arg(percent_);
}

void WorkbookUploadState::noFileSelected() { showMessage(QStringLiteral("No file selected"), true); }

void WorkbookUploadState::finish(const WorkbookImport::Outcome& outcome) {
    busy_ = false;
    cancelling_ = false;
    closesSoon_ = outcome.ok;
    storedRecords_ = outcome.stored > 0;
    if (!outcome.ok) {
        // The message says what was stored; a bar stopped half way would only add doubt.
        progressText_.clear();
        percent_ = 0;
    }
    showMessage(QString::fromStdString(outcome.message), !outcome.ok);
}

void WorkbookUploadState::showMessage(const QString& message, bool isError) {
    message_ = message;
    isError_ = isError;
}

void WorkbookUploadState::clearMessage() {
    message_.clear();
    isError_ = false;
}

}  // namespace qv
