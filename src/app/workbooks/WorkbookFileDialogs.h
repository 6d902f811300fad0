#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qv {

// The file dialogs of the workbook actions: where to save an export and which workbook to upload.
// An empty text means the user cancelled. Tests answer them instead of a person.
class WorkbookFileDialogs {
public:
    using Picker = std::function<QString(QWidget* parent, const QString& proposed)>;

    // "Save Export File", proposing `fileName` in the Downloads folder, xlsx only.
    static QString savePath(QWidget* parent, const QString& fileName);
    // The workbook to upload (xlsx only: the reader reads no other format).
    static QString openPath(QWidget* parent);

    static void setForTests(Picker save, Picker open);
};

}  // namespace qv
