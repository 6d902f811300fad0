#pragma once

#include "app/workbooks/WorkbookUploadState.h"
#include "domain/Company.h"
#include "services/workbooks/WorkbookKind.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace qv {

// The import dialog of the item and party masters: a tile that saves the sample workbook into
// the Downloads folder and opens it, "Upload Excel File" which imports a picked workbook in the
// background with a progress bar and can be cancelled between pieces, and the last message.
// A click outside does not close it; Esc or the close button during an upload asks the upload
// to stop instead. After an import that stored records (all, or some pieces before a failure or a
// cancel) it calls `imported` at once; after a successful one it closes 5 s later.
class SampleWorkbookDialog : public QDialog {
    Q_OBJECT
public:
    SampleWorkbookDialog(const QString& title, WorkbookKind kind, Company company, std::string fyId,
                         std::function<void()> imported, QWidget* parent = nullptr);
    ~SampleWorkbookDialog() override;

    // Opens the dialog over `parent` without waiting for it (it frees itself when closed).
    static SampleWorkbookDialog* openSamplePopup(QWidget* parent, const QString& title, WorkbookKind kind,
                                                 const Company& company, const std::string& fyId,
                                                 std::function<void()> imported);

    const WorkbookUploadState& state() const { return state_; }
    void reject() override;

private:
    WorkbookKind kind_;
    Company company_;
    std::string fyId_;
    std::function<void()> imported_;
    WorkbookUploadState state_;
    // Shared with the worker, which may outlive the dialog.
    std::shared_ptr<std::atomic<double>> fraction_ = std::make_shared<std::atomic<double>>(0.0);
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);

    QToolButton* sampleTile_ = nullptr;
    QPushButton* uploadButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QLabel* message_ = nullptr;
    QToolButton* clearMessage_ = nullptr;
    QTimer* poll_ = nullptr;

    void downloadSample();
    void upload();
    void finished(const WorkbookImport::Outcome& outcome);
    void render();
};

}  // namespace qv
