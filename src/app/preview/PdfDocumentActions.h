#pragma once

#include "app/preview/PdfDocumentSource.h"

#include <QString>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QWidget;

namespace qv {

// Print and download of a document, for the editors, their preview dialog and the lists. The
// bytes are made on a worker; the dialogs and messages come back on the UI thread, and only while
// the screen that asked is still shown.
class PdfDocumentActions {
public:
    // Answers the save dialog: the path chosen, empty when cancelled.
    using SavePicker = std::function<QString(QWidget* parent, const QString& title, const QString& proposedPath)>;
    // Replaces the dialog (tests); an empty picker restores it.
    static void setSavePicker(SavePicker picker);

    // `done` runs on the UI thread when the action has ended, whatever became of it.
    static void download(QWidget* screen, const PdfDocumentSource& source, std::uint32_t color,
                         std::function<void()> done = {});
    static void print(QWidget* screen, const PdfDocumentSource& source, std::uint32_t color,
                      std::function<void()> done = {});

    // Runs `action` with `button` disabled until the action calls the function it is given, so a
    // double click prints or saves once.
    static void withButtonDisabled(QAbstractButton* button,
                                   const std::function<void(std::function<void()> done)>& action);

    // The job of the source for the colour, with the font made ready on this (the UI) thread.
    static PdfDocumentSource::Job prepare(const PdfDocumentSource& source, std::uint32_t color);
};

}  // namespace qv
