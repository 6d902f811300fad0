#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QComboBox;
class QLabel;

namespace qv {

// A labelled choice among the GST states, searchable by typing any part of a name, with its
// message under it. Text that names no state leaves no state chosen. A chosen state is selected
// whole when the box is entered, by a click as by Tab, so typing searches anew instead of
// adding to the name (a state the GSTIN filled in is most often the one replaced).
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* combo_ = nullptr;
    QLabel* error_ = nullptr;
    // Focus came with a click, whose release has not come yet.
    bool clickedIn_ = false;
};

}  // namespace qv
