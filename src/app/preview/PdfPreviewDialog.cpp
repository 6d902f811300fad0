/*
 * Shows a document as PDF pages and lets the user change how it is drawn. Building the dialog,
 * picking a theme or paper and clicking a swatch lead to render(), which prepares a job on the
 * calling thread and hands it to AsyncTask. The result comes back to showBytes() or showError(),
 * provided no newer rendering has started since. The stacked area holds a busy, a view and an
 * error page, and its current page is also the record of what state the dialog is in. Zooming
 * changes the view's scale without rendering again.
 */
#include "app/preview/PdfPreviewDialog.h"

#include "app/common/AsyncTask.h"
#include "app/preview/PdfDocumentActions.h"
#include "app/preview/PdfPreviewState.h"
#include "domain/InvoiceTheme.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace qv {
namespace {

// These numbers are positions in area_, so they must match the order in which the constructor adds
// the pages: busy, view, error.
constexpr int kPdfPreviewBusyPage = 0;
constexpr int kPdfPreviewViewPage = 1;
constexpr int kPdfPreviewErrorPage = 2;

// The alpha byte is dropped, as the style sheet gets a plain "#rrggbb": 0xFF112233 gives
// "#112233".
QString pdfPreviewColorCss(std::uint32_t argb) {
    return QColor::fromRgba(argb).name(QColor::HexRgb);
}

}  // namespace

// The header is built first, before area_, document_ and view_ exist, so buildHeader() may connect
// to them but not use them. render() comes last because it switches area_ and may report an error
// at once.
PdfPreviewDialog::PdfPreviewDialog(PdfPreviewState& state, PdfDocumentSource source, QWidget* parent)
    : QDialog(parent), state_(state), source_(std::move(source)) {
    setObjectName("pdfPreviewDialog");
    setModal(true);
    setWindowTitle(source_.docLabel + " Preview");
    setStyleSheet("QDialog#pdfPreviewDialog { background: palette(base); }");
    // The size follows the window around the parent, capped at 1100 each way: a window 1600 wide
    // gives 1520, cut to 1100, while one 1000 wide gives 950.
    if (QWidget* window = parent ? parent->window() : nullptr) {
        resize(std::min(int(window->width() * 0.95), 1100), std::min(int(window->height() * 0.92), 1100));
    } else {
        resize(900, 1000);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    area_ = new QStackedWidget(this);
    auto* busy = new QProgressBar(area_);
    // An empty range makes the bar a busy indicator, as no progress figure is available.
    busy->setRange(0, 0);
    busy->setObjectName("previewBusy");
    auto* busyPage = new QWidget(area_);
    auto* busyLayout = new QVBoxLayout(busyPage);
    busyLayout->addStretch();
    busyLayout->addWidget(busy, 0, Qt::AlignHCenter);
    busyLayout->addStretch();
    area_->addWidget(busyPage);
    document_ = new QPdfDocument(this);
    view_ = new QPdfView(area_);
    view_->setObjectName("pdfView");
    view_->setDocument(document_);
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    // The view obeys setZoomFactor() only in Custom mode; in the fitting modes applyZoom() would
    // have no effect.
    view_->setZoomMode(QPdfView::ZoomMode::Custom);
    // A scroll area receives its wheel events on the viewport, so the filter is installed there
    // and not on the view itself.
    view_->viewport()->installEventFilter(this);
    area_->addWidget(view_);
    error_ = new QLabel(area_);
    error_->setObjectName("previewError");
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignCenter);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    area_->addWidget(error_);
    layout->addWidget(area_, 1);
    render();
}

PdfPreviewDialog::~PdfPreviewDialog() {
    // The view draws pages on a thread of its own, reading the bytes through the document as it
    // goes. The document is closed (which waits for a page being drawn) before the bytes go with
    // this object's members; the children, document and view among them, only go after those.
    view_->setDocument(nullptr);
    document_->close();
}

// Both combo boxes are connected through activated, which reports choices by the user and not
// changes made in code. Setting the paper's index below therefore starts no rendering while area_
// is still null.
QWidget* PdfPreviewDialog::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(header);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(20, 20));
    row->addWidget(icon);
    auto* title = new QLabel(source_.docLabel + " Preview", header);
    title->setObjectName("previewTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    row->addWidget(title);
    row->addStretch();

    theme_ = new QComboBox(header);
    theme_->setObjectName("themeCombo");
    theme_->addItem("Classic 1", int(InvoiceTheme::classic1));
    connect(theme_, &QComboBox::activated, this, [this](int index) {
        if (index < 0) return;
        state_.setTheme(InvoiceTheme(InvoiceTheme::Value(theme_->itemData(index).toInt())));
        render();
    });
    row->addWidget(theme_);
    paper_ = new QComboBox(header);
    paper_->setObjectName("pageFormatCombo");
    paper_->setToolTip("Page format");
    paper_->addItem("A4", int(PdfPageFormat::Paper::A4));
    paper_->addItem("Letter", int(PdfPageFormat::Paper::Letter));
    // The entry is found by its stored value, not its position, so a dialog opened again on the
    // same state shows the paper picked earlier.
    paper_->setCurrentIndex(paper_->findData(int(state_.paper())));
    connect(paper_, &QComboBox::activated, this, [this](int index) {
        if (index < 0) return;
        state_.setPaper(PdfPageFormat::Paper(paper_->itemData(index).toInt()));
        render();
    });
    row->addWidget(paper_);
    for (const auto& [name, color] : PdfPreviewState::colors()) row->addWidget(swatch(QString::fromStdString(name), color));

    auto* fit = new QToolButton(header);
    fit->setObjectName("fitButton");
    fit->setToolTip("Fit");
    fit->setText("Fit");
    fit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fit->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    connect(fit, &QToolButton::clicked, this, [this] {
        state_.fit();
        applyZoom();
    });
    row->addWidget(fit);

    const auto action = [this, header](const char* objectName, const QString& tip, QStyle::StandardPixmap pixmap) {
        auto* button = new QPushButton(header);
        button->setObjectName(objectName);
        button->setToolTip(tip);
        button->setText(tip);
        // Comparing with a QByteArray compares the characters; two plain char pointers would be
        // compared by address. The style's icon is the fallback when the icon theme has none.
        button->setIcon(QIcon::fromTheme(objectName == QByteArray("printButton") ? "document-print" : "document-save",
                                         style()->standardIcon(pixmap)));
        // Push buttons in a dialog are auto-default, so without this the Enter key could start a
        // download or a print.
        button->setAutoDefault(false);
        return button;
    };
    downloadButton_ = action("downloadButton", "Download", QStyle::SP_DialogSaveButton);
    // The action starts from source_ and the colour, not from shown_, so it doesn't depend on the
    // preview having finished. `done` is passed on rather than called here, leaving the action to
    // say when it is over.
    connect(downloadButton_, &QPushButton::clicked, this, [this] {
        PdfDocumentActions::withButtonDisabled(downloadButton_, [this](std::function<void()> done) {
            PdfDocumentActions::download(this, source_, state_.primaryColor(), std::move(done));
        });
    });
    row->addWidget(downloadButton_);
    printButton_ = action("printButton", "Print", QStyle::SP_FileDialogDetailedView);
    connect(printButton_, &QPushButton::clicked, this, [this] {
        PdfDocumentActions::withButtonDisabled(printButton_, [this](std::function<void()> done) {
            PdfDocumentActions::print(this, source_, state_.primaryColor(), std::move(done));
        });
    });
    row->addWidget(printButton_);

    auto* close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "Close", header);
    close->setObjectName("closeButton");
    close->setAutoDefault(false);
    close->setStyleSheet("QPushButton { background: #F44336; color: white; padding: 4px 12px; border-radius: 4px; }");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    return header;
}

// The colour is captured by value, so each button keeps its own. The dialog is the parent only
// until buildHeader() adds the button to its row, whose widget then takes it over.
QToolButton* PdfPreviewDialog::swatch(const QString& name, std::uint32_t color) {
    auto* button = new QToolButton(this);
    button->setObjectName("swatch" + name);
    button->setToolTip(name);
    button->setFixedSize(24, 18);
    button->setStyleSheet(QString("QToolButton { background: %1; border: 2px solid black; border-radius: 4px; }")
                              .arg(pdfPreviewColorCss(color)));
    connect(button, &QToolButton::clicked, this, [this, color] {
        state_.setPrimaryColor(color);
        render();
    });
    return button;
}

bool PdfPreviewDialog::rendering() const { return area_->currentIndex() == kPdfPreviewBusyPage; }

// Each call takes a new generation number, and that alone makes earlier results stale; a job
// already running isn't stopped here. If two quick clicks start generations 4 and 5, the result of
// 4 fails isCurrent() and is dropped, and the busy page stays until 5 reports.
void PdfPreviewDialog::render() {
    const int generation = state_.startGeneration();
    area_->setCurrentIndex(kPdfPreviewBusyPage);
    PdfDocumentSource::Job job;
    try {
        // prepare() runs here, before the worker starts, so a source can read its editor on the
        // calling thread. The worker only runs `made`. The paper is copied and its scope opened
        // inside the job, so a later choice can't alter a rendering under way.
        job = [made = PdfDocumentActions::prepare(source_, state_.primaryColor()), paper = state_.paper()] {
            const PdfPageFormat::Scope scope(paper);
            return made();
        };
    } catch (const std::exception& e) {
        // A failure to prepare goes to the error page instead of escaping from a click handler or
        // the constructor. No generation test is needed, as no worker was started for this one.
        showError(QString::fromUtf8(e.what()));
        return;
    }
    AsyncTask::run(
        this, std::move(job),
        [this, generation](const QByteArray& bytes) {
            if (state_.isCurrent(generation)) showBytes(bytes);
        },
        [this, generation](const TaskError& error) {
            if (state_.isCurrent(generation)) showError(error.text);
        });
}

// render() leaves the previous bytes in shown_, so the current page has to decide whether they
// count as shown.
QByteArray PdfPreviewDialog::shownBytes() const {
    return area_->currentIndex() == kPdfPreviewViewPage ? shown_ : QByteArray();
}

// Replaces the pages in a fixed order: close the document, delete the buffer, then overwrite the
// bytes. The document reads through buffer_, and buffer_ points at shown_, so any other order
// would leave a reader on data that has changed. On the first call there is nothing to close and
// deleting the null buffer does nothing.
void PdfPreviewDialog::showBytes(const QByteArray& bytes) {
    // The document lets go of the old bytes before they are replaced.
    document_->close();
    delete buffer_;
    shown_ = bytes;
    // The buffer wraps the member, not the `bytes` parameter, because the document goes on reading
    // from it after this method returns.
    buffer_ = new QBuffer(&shown_, this);
    buffer_->open(QIODevice::ReadOnly);
    document_->load(buffer_);
    if (document_->status() != QPdfDocument::Status::Ready) {
        showError("the document could not be read");
        return;
    }
    // The scale is set before the page is switched, so the pages first appear at the zoom the
    // state holds.
    applyZoom();
    area_->setCurrentIndex(kPdfPreviewViewPage);
}

// Takes failures from preparing, from the worker and from loading. Leaving the busy page also
// makes rendering() false again.
void PdfPreviewDialog::showError(const QString& text) {
    error_->setText("Preview failed: " + text);
    area_->setCurrentIndex(kPdfPreviewErrorPage);
}

void PdfPreviewDialog::applyZoom() { view_->setZoomFactor(state_.zoom()); }

bool PdfPreviewDialog::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl and the wheel zoom between the smallest and the largest scale.
    if (watched == view_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // One step up multiplies by 1.1 and one step down divides by it, so the two cancel
            // out: 0.9 becomes 0.99 and then 0.9 again. setZoom() limits the result, so 2.9 goes
            // to 3.0 and not 3.19.
            state_.setZoom(state_.zoom() * (wheel->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
            applyZoom();
            // Returning true keeps the event from the view, which would otherwise scroll as well.
            // A wheel turn without Ctrl falls through and scrolls as usual.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qv
