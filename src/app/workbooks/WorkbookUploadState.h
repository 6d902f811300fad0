#pragma once

#include "services/workbooks/WorkbookImport.h"

#include <QString>

namespace qv {

// What the import dialog shows while and after an upload: whether one runs, its progress line,
// and the last message (green, or red for an error) until the user clears it.
class WorkbookUploadState {
public:
    void start();
    // A fraction from 0 to 1 of the records stored.
    void progress(double fraction);
    void noFileSelected();
    void finish(const WorkbookImport::Outcome& outcome);
    void showMessage(const QString& message, bool isError);
    void clearMessage();

    bool busy() const { return busy_; }
    bool cancelling() const { return cancelling_; }
    void requestCancel() { cancelling_ = busy_; }
    QString progressText() const { return progressText_; }
    int percent() const { return percent_; }
    QString message() const { return message_; }
    bool isError() const { return isError_; }
    // A successful upload closes the dialog a little later, so its message can be read.
    bool closesSoon() const { return closesSoon_; }
    // The upload stored records, whole or only some pieces before a failure or a cancel: the
    // list behind the dialog must show them, or a second upload fails on what is already there.
    bool storedRecords() const { return storedRecords_; }

private:
    bool busy_ = false;
    bool cancelling_ = false;
    QString progressText_;
    int percent_ = 0;
    QString message_;
    bool isError_ = false;
    bool closesSoon_ = false;
    bool storedRecords_ = false;
};

}  // namespace qv
