/*
 * Connects an editor's preview and print buttons to the preview dialog and to printing. The
 * constructor finds the buttons by object name, so they must already exist in the editor when it
 * runs. Each press calls source_ again, and printing takes the colour that state_ holds at that
 * moment.
 */
#include "app/preview/PdfEditorButtons.h"

#include "app/preview/PdfDocumentActions.h"
#include "app/preview/PdfPreviewDialog.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

namespace qv {

PdfEditorButtons::PdfEditorButtons(QWidget* editor, std::function<PdfDocumentSource()> source, std::uint32_t initialColor)
    : QObject(editor), editor_(editor), source_(std::move(source)), state_(initialColor) {
    setObjectName("pdfEditorButtons");
    connectButton("previewButton", &PdfEditorButtons::openPreview);
    connectButton("printButton", &PdfEditorButtons::print);
}

void PdfEditorButtons::connectButton(const char* objectName, void (PdfEditorButtons::*action)()) {
    // The editor's own buttons only: the preview dialog, a child too, has buttons of these names.
    for (auto* button : editor_->findChildren<QAbstractButton*>(objectName)) {
        if (button->window() != editor_->window()) continue;
        connect(button, &QAbstractButton::clicked, this, action);
    }
}

void PdfEditorButtons::openPreview() {
    PdfPreviewDialog dialog(state_, source_(), editor_);
    dialog.exec();
}

void PdfEditorButtons::runDisabling(const char* objectName, const std::function<void(std::function<void()>)>& action) {
    // A button that is not found gives null, which withButtonDisabled accepts, so print() still
    // works when called without one.
    PdfDocumentActions::withButtonDisabled(editor_->findChild<QAbstractButton*>(objectName), action);
}

void PdfEditorButtons::print() {
    runDisabling("printButton", [this](std::function<void()> done) {
        PdfDocumentActions::print(editor_, source_(), state_.primaryColor(), std::move(done));
    });
}

}  // namespace qv
