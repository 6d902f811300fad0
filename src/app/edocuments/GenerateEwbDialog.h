#pragma once

#include "domain/TransportInput.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

// The transport details of an e-way bill, for a generation ("Generate E-Way Bill") or a transport
// update ("Update Transport"). Road asks for the own vehicle or the transporter; rail, air and
// ship for the transport document and its date. A field hidden by a later choice keeps its text
// and what it put in the record. Accepts only an entry TransportChecks passes; the refusal shows
// in red above the button (a bad vehicle number under its field) until the entry is mended.
class GenerateEwbDialog : public QDialog {
    Q_OBJECT
public:
    GenerateEwbDialog(bool update, QWidget* parent);
    const TransportInput& input() const { return input_; }

private:
    QWidget* buildRoad();
    QWidget* buildOtherModes();
    void showMode();
    void pickDocDate();
    // Takes the refusal away once a change has mended what it named.
    void recheck();
    void confirm();

    TransportInput input_;
    QComboBox* mode_ = nullptr;
    QLineEdit* distance_ = nullptr;
    QWidget* road_ = nullptr;
    QRadioButton* own_ = nullptr;
    QRadioButton* transporter_ = nullptr;
    QWidget* vehicle_ = nullptr;
    QWidget* transporterFields_ = nullptr;
    QComboBox* vehicleType_ = nullptr;
    QWidget* otherModes_ = nullptr;
    QPushButton* docDate_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* vehicleError_ = nullptr;
};

}  // namespace qv
