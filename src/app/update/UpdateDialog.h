#pragma once

#include "services/update/UpdateManifest.h"

#include <QDialog>

namespace qv {

// Asks whether to install the offered version: "Later" or, highlighted, "Update". Esc answers
// neither.
class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    enum class Answer { None, Later, Update };

    UpdateDialog(const UpdateManifest& manifest, QWidget* parent = nullptr);

    Answer answer() const { return answer_; }

private:
    Answer answer_ = Answer::None;
};

}  // namespace qv
