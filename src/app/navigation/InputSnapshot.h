#pragma once

#include <QStringList>

class QWidget;

namespace qv {

// What the user can type or tick under a form, taken at one moment: the texts of its editable
// text fields and the states of its check and radio buttons. Two snapshots differ once the user
// changed any of them.
class InputSnapshot {
public:
    static InputSnapshot of(const QWidget* form);

    bool operator==(const InputSnapshot&) const = default;

private:
    QStringList values_;
};

}  // namespace qv
