#pragma once

#include "app/preview/PdfDocumentSource.h"
#include "app/preview/PdfPreviewState.h"

#include <QObject>

#include <functional>

class QWidget;

namespace qv {

// The preview and print buttons of a document editor's title bar (object names `previewButton`
// and `printButton`), wired to the preview dialog, whose own download saves the document, and to
// printing. It lives as a child of the editor and keeps the editor's theme and colour choices.
class PdfEditorButtons : public QObject {
    Q_OBJECT
public:
    // `source` is asked each time, so file names follow the editor's current number.
    PdfEditorButtons(QWidget* editor, std::function<PdfDocumentSource()> source, std::uint32_t initialColor);

    PdfPreviewState& state() { return state_; }
    // Opens the preview dialog and returns when it closes.
    void openPreview();
    void print();

private:
    QWidget* editor_;
    std::function<PdfDocumentSource()> source_;
    PdfPreviewState state_;

    void connectButton(const char* objectName, void (PdfEditorButtons::*action)());
    void runDisabling(const char* objectName, const std::function<void(std::function<void()>)>& action);
};

}  // namespace qv
