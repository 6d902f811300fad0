#pragma once

#include <QString>
#include <QWidget>

#include "app/documents/PickBox.h"
#include "services/documents/DocumentParty.h"
#include "services/documents/PartyBinding.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

// The billing or shipping party of a document editor: a heading, and one row of six cells under
// their column headings (party, GSTIN, mobile, address, pincode, state). The party cell opens the
// party search (Enter or Space when focused); for the cash party it becomes a typed name, and the
// other cells accept typing.
class PartyBlock : public QWidget {
    Q_OBJECT
public:
    // `emptyName`: what the party cell reads while no party is picked.
    PartyBlock(const QString& heading, bool requiredMark, const QString& emptyName, QWidget* parent = nullptr);

    // Shows the party; `pickable`: the party cell reacts; `nameTyped`: the cash party's name is typed.
    void show(const DocumentParty& party, bool pickable, bool nameTyped, bool cellsEditable);
    PickBox* partyButton() const { return partyButton_; }
    QLineEdit* cell(PartyBinding::Field field) const { return cells_[std::size_t(field)]; }

signals:
    void pickRequested();
    void fieldEdited(qv::PartyBinding::Field field, const QString& text);

private:
    QString emptyName_;
    PickBox* partyButton_ = nullptr;
    std::array<QLineEdit*, 6> cells_{};
};

}  // namespace qv
