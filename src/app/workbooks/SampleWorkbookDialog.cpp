/*
 * Runs a workbook import behind a modal dialog whose widgets are redrawn from one state object.
 * Handlers change state_ and then call render(), which alone decides what is visible, enabled and
 * written. upload() picks a file and hands the import to a worker, which shares two atomics with
 * the dialog: fraction_ for progress and stop_ for cancelling. A timer copies the fraction into
 * the state until finished() stops it; a normal outcome and an error both end there. Cancelling
 * only raises stop_, so the dialog stays busy until the worker has answered.
 */
#include "app/workbooks/SampleWorkbookDialog.h"

#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/DownloadsFolder.h"
#include "app/workbooks/WorkbookFileDialogs.h"
#include "base/DeviceContext.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

QString sampleWorkbookButtonStyle(const QColor& colour) {
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px; "
                          "padding: 8px 16px; } QPushButton:disabled { background: #bdbdbd; }")
        .arg(colour.name());
}

}  // namespace

SampleWorkbookDialog::SampleWorkbookDialog(const QString& title, WorkbookKind kind, Company company, std::string fyId,
                                           std::function<void()> imported, QWidget* parent)
    : QDialog(parent), kind_(kind), company_(std::move(company)), fyId_(std::move(fyId)), imported_(std::move(imported)) {
    setObjectName(QStringLiteral("SampleWorkbookDialog"));
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(14);

    auto* head = new QHBoxLayout;
    auto* heading = new QLabel(title, this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    head->addWidget(heading, 1);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(QStringLiteral("Close"));
    close->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(AppColors::redAccent().name()));
    connect(close, &QToolButton::clicked, this, &SampleWorkbookDialog::reject);
    head->addWidget(close);
    layout->addLayout(head);

    sampleTile_ = new QToolButton(this);
    sampleTile_->setObjectName(QStringLiteral("sampleTile"));
    sampleTile_->setText(QStringLiteral("Download Sample\nExcel File"));
    sampleTile_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    sampleTile_->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    sampleTile_->setIconSize(QSize(32, 32));
    sampleTile_->setMinimumSize(180, 96);
    sampleTile_->setStyleSheet(QStringLiteral("QToolButton { border: 1px dashed #9e9e9e; border-radius: 8px; "
                                              "padding: 8px; } QToolButton:hover { background: #f5f5f5; }"));
    connect(sampleTile_, &QToolButton::clicked, this, &SampleWorkbookDialog::downloadSample);
    layout->addWidget(sampleTile_, 0, Qt::AlignHCenter);

    auto* actions = new QHBoxLayout;
    uploadButton_ = new QPushButton(QStringLiteral("Upload Excel File"), this);
    uploadButton_->setObjectName(QStringLiteral("uploadExcelButton"));
    uploadButton_->setStyleSheet(sampleWorkbookButtonStyle(AppColors::ui()));
    uploadButton_->setDefault(true);
    connect(uploadButton_, &QPushButton::clicked, this, &SampleWorkbookDialog::upload);
    actions->addWidget(uploadButton_, 1);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel Upload"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelUploadButton"));
    cancelButton_->setStyleSheet(sampleWorkbookButtonStyle(AppColors::grey()));
    // Push buttons in a QDialog are auto-default, so a focused one answers Enter; this keeps Enter
    // from cancelling a running upload.
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        // The state changes first so that render() can show "Cancelling..." at once; the upload
        // itself ends later, through finished().
        state_.requestCancel();
        stop_->store(true);
        render();
    });
    actions->addWidget(cancelButton_);
    layout->addLayout(actions);

    progressLabel_ = new QLabel(this);
    layout->addWidget(progressLabel_);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    layout->addWidget(bar_);

    auto* messageRow = new QHBoxLayout;
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("uploadMessage"));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageRow->addWidget(message_, 1);
    clearMessage_ = new QToolButton(this);
    clearMessage_->setObjectName(QStringLiteral("clearMessageButton"));
    clearMessage_->setText(QStringLiteral("\u2715"));
    clearMessage_->setToolTip(QStringLiteral("Clear message"));
    clearMessage_->setStyleSheet(QStringLiteral("border: none;"));
    connect(clearMessage_, &QToolButton::clicked, this, [this] {
        state_.clearMessage();
        render();
    });
    messageRow->addWidget(clearMessage_, 0, Qt::AlignTop);
    layout->addLayout(messageRow);

    // The worker reports its progress through a shared number; the dialog reads it while it runs.
    poll_ = new QTimer(this);
    poll_->setInterval(100);
    // While the fraction is still 0 the state ignores it and "Uploading..." stays; a fraction of
    // 0.37 then shows as "Uploading: 37%" with the bar at 37.
    connect(poll_, &QTimer::timeout, this, [this] {
        state_.progress(fraction_->load());
        render();
    });
    // Brings the new widgets in line with the idle state: the cancel button, progress row and
    // message start hidden.
    render();
}

// Tells a running import that nobody waits for it any more. The worker holds its own shared
// pointer to the flag, so it can still read it after the dialog is gone.
SampleWorkbookDialog::~SampleWorkbookDialog() { stop_->store(true); }

SampleWorkbookDialog* SampleWorkbookDialog::openSamplePopup(QWidget* parent, const QString& title, WorkbookKind kind,
                                                            const Company& company, const std::string& fyId,
                                                            std::function<void()> imported) {
    auto* dialog = new SampleWorkbookDialog(title, kind, company, fyId, std::move(imported), parent);
    // Qt deletes the dialog once it closes, so the returned pointer must not be kept beyond that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// QDialog sends Esc here, as the close button does. The base call, which really closes, is reached
// only when idle; during an upload the dialog has to stay to receive the outcome.
void SampleWorkbookDialog::reject() {
    if (!state_.busy()) {
        QDialog::reject();
        return;
    }
    state_.requestCancel();
    stop_->store(true);
    render();
}

// Copies the sample for this kind of workbook out of the program's Qt resources. The steps share
// one `error` text: while it stays empty the copy has succeeded, and otherwise the file is not
// opened.
void SampleWorkbookDialog::downloadSample() {
    const QString word = QString::fromStdString(workbookKindWord(kind_));
    const QString asset = QStringLiteral(":/assets/sample/") + word + QStringLiteral("_sample.xlsx");
    const QString target = DownloadsFolder::filePath(word + QStringLiteral("_sample.xlsx"));
    QFile source(asset);
    QFile out(target);
    QString error;
    if (!source.open(QIODevice::ReadOnly)) {
        // The target has not been opened at this point, so an earlier sample in the Downloads
        // folder is left as it was.
        error = QStringLiteral("the sample workbook is missing");
    } else if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(source.readAll()) < 0 ||
               !out.flush()) {
        error = out.errorString();
    }
    // Closed before the file is opened for the user, so that the other program does not meet a
    // file still held for writing.
    out.close();
    if (!error.isEmpty()) {
        state_.showMessage(QStringLiteral("Download error: ") + error, true);
    } else {
        DownloadsFolder::open(target);
        state_.showMessage(QStringLiteral("Sample saved to: ") + target, false);
    }
    render();
}

void SampleWorkbookDialog::upload() {
    if (state_.busy()) return;
    const QString path = WorkbookFileDialogs::openPath(this);
    if (path.isEmpty()) {
        state_.noFileSelected();
        render();
        return;
    }
    // Everything left from an earlier upload is reset before the worker starts. A stop_ still true
    // from a previous cancel would stop the new import, and an old fraction would show as its
    // progress.
    state_.start();
    fraction_->store(0);
    stop_->store(false);
    poll_->start();
    render();
    // The worker captures copies and the two shared pointers, never `this`, because it may still
    // run after the dialog is destroyed. The callbacks do use `this` and have the dialog as their
    // context.
    AsyncTask::run(
        this,
        [kind = kind_, file = path.toStdString(), company = company_, fyId = fyId_, device = DeviceContext::deviceId(),
         fraction = fraction_, stop = stop_] {
            return WorkbookImport::importFile(
                kind, file, company, device, fyId, [fraction](double f) { fraction->store(f); },
                [stop] { return stop->load(); });
        },
        [this](WorkbookImport::Outcome outcome) { finished(outcome); },
        [this](const QString& error) {
            // An error is put into an Outcome of its own, so that finished() stays the single
            // place where an upload ends.
            WorkbookImport::Outcome failed;
            failed.message = "Failed to add " + workbookKindWord(kind_) + ": " + error.toStdString() + ", 0 Row Effected";
            finished(failed);
        });
}

void SampleWorkbookDialog::finished(const WorkbookImport::Outcome& outcome) {
    poll_->stop();
    // The last fraction is read before finish(), since progress() does nothing once the state is
    // no longer busy. Without it the bar could stay at the value of the last timer tick, up to 100
    // ms old.
    state_.progress(fraction_->load());
    state_.finish(outcome);
    render();
    // Tested apart from outcome.ok, because a failed or cancelled import may have stored records
    // too.
    if (state_.storedRecords() && imported_) imported_();
    if (!outcome.ok) return;
    // With `this` as context the timer is dropped if the user closes the dialog within the 5 s.
    QTimer::singleShot(5000, this, [this] { QDialog::accept(); });
}

void SampleWorkbookDialog::render() {
    const bool busy = state_.busy();
    uploadButton_->setEnabled(!busy);
    sampleTile_->setEnabled(!busy);
    cancelButton_->setVisible(busy);
    // Goes grey after the first click, while the worker has yet to notice the request.
    cancelButton_->setEnabled(busy && !state_.cancelling());
    cancelButton_->setText(state_.cancelling() ? QStringLiteral("Cancelling...") : QStringLiteral("Cancel Upload"));
    // After a success the progress text remains, so the full bar stays visible beside the message;
    // finish() empties the text on a failure, which hides both.
    const bool showProgress = busy || !state_.progressText().isEmpty();
    progressLabel_->setVisible(showProgress);
    bar_->setVisible(showProgress);
    progressLabel_->setText(state_.progressText());
    bar_->setValue(state_.percent());
    message_->setText(state_.message());
    const QColor colour = state_.isError() ? AppColors::redAccent() : AppColors::green();
    message_->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    message_->setVisible(!state_.message().isEmpty());
    clearMessage_->setVisible(!state_.message().isEmpty());
}

}  // namespace qv
