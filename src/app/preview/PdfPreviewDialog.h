#pragma once

#include "app/preview/PdfDocumentSource.h"

#include <QByteArray>
#include <QDialog>

class QBuffer;
class QComboBox;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class PdfPreviewState;

// The document preview: theme and colour choices, zoom, download and print, over the pages of
// the document as it stands in the editor. Every choice renders the document again on a worker;
// only the latest rendering is shown.
class PdfPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `state` belongs to the editor and outlives the dialog, so the choices hold for its later
    // previews, prints and downloads.
    PdfPreviewDialog(PdfPreviewState& state, PdfDocumentSource source, QWidget* parent = nullptr);
    ~PdfPreviewDialog() override;

    // The bytes shown now (empty while rendering or after a failure).
    QByteArray shownBytes() const;
    bool rendering() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PdfPreviewState& state_;
    PdfDocumentSource source_;
    QByteArray shown_;  // what the document reads from
    QBuffer* buffer_ = nullptr;
    QPdfDocument* document_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QPdfView* view_ = nullptr;
    QLabel* error_ = nullptr;
    QComboBox* theme_ = nullptr;
    QComboBox* paper_ = nullptr;
    QPushButton* downloadButton_ = nullptr;
    QPushButton* printButton_ = nullptr;

    QWidget* buildHeader();
    QToolButton* swatch(const QString& name, std::uint32_t color);
    void render();
    void showBytes(const QByteArray& bytes);
    void showError(const QString& text);
    void applyZoom();
};

}  // namespace qv
