#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QComboBox;
class QLabel;

namespace qv {

// A labelled choice among the GST states, searchable by typing any part of a name, with its
// message under it. Text that names no state leaves no state chosen.
class StatePicker : public QWidget {
    Q_OBJECT
public:
    StatePicker(const QString& label, QWidget* parent = nullptr);

    std::optional<std::string> state() const;
    // Chooses the state labelled `label`; none (or an unknown label) clears the choice.
    void setState(const std::optional<std::string>& label);
    void showMessage(const QString& message);
    QString message() const;
    QComboBox* combo() const { return combo_; }

signals:
    // The user chose a state (or cleared the choice).
    void stateChosen();

private:
    QComboBox* combo_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace qv
