#pragma once

#include "domain/ExtendedInput.h"

#include <QDialog>

class QComboBox;
class QLabel;

namespace qv {

// The remaining distance, consignment status and transit type of a validity extension. Only the
// distance is required; the two drop-downs may stay unset.
class ExtendValidityDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExtendValidityDialog(QWidget* parent);
    const ExtendedInput& input() const { return input_; }

private:
    void confirm();

    ExtendedInput input_;
    QComboBox* consignment_ = nullptr;
    QComboBox* transit_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace qv
