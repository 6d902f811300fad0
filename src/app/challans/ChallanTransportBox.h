#pragma once

#include "services/challans/ChallanTransport.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace qv {

// The "Transport Details" section of the challan editor: the mode and distance, then for road an
// own vehicle (number and type) or a transporter (id and name), for rail, air and ship the
// transport document's number and date. What is typed or chosen goes into the transport it edits.
class ChallanTransportBox : public QWidget {
    Q_OBJECT
public:
    ChallanTransportBox(ChallanTransport& transport, QWidget* parent = nullptr);

    // Shows the transport as it now stands; nothing reacts while `enabled` is false.
    void show(bool enabled);
    // The refusal under the Vehicle No field; an empty one clears it.
    void showVehicleError(const std::string& message);

    QComboBox* mode() const { return mode_; }
    QLineEdit* distance() const { return distance_; }
    QLineEdit* vehicleNo() const { return vehicleNo_; }
    QLabel* vehicleError() const { return vehicleError_; }
    QLineEdit* transDocNo() const { return transDocNo_; }
    QPushButton* transDocDate() const { return transDocDate_; }

signals:
    void changed();

private:
    QWidget* roadPage();
    QWidget* documentPage();
    void pickDocDate();

    ChallanTransport& transport_;
    QComboBox* mode_ = nullptr;
    QLineEdit* distance_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QRadioButton* own_ = nullptr;
    QRadioButton* transporter_ = nullptr;
    QStackedWidget* roadKinds_ = nullptr;
    QLineEdit* vehicleNo_ = nullptr;
    QLabel* vehicleError_ = nullptr;
    QComboBox* vehicleType_ = nullptr;
    QLineEdit* transporterId_ = nullptr;
    QLineEdit* transporterName_ = nullptr;
    QLineEdit* transDocNo_ = nullptr;
    QPushButton* transDocDate_ = nullptr;
};

}  // namespace qv
