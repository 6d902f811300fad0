/*
 * Builds one party's block of editor cells from a column table and refills it on each show(). The
 * constructor walks the table once, putting a heading in grid row 0 and the cell in row 1, and
 * keeps each line edit in cells_ under its field's enum value. show() walks the same table to
 * write the party's texts and set which cells accept typing. Typing and clicks leave only as
 * signals; nothing here changes the party itself.
 */
#include "app/documents/PartyBlock.h"

#include "app/common/HeaderCell.h"
#include "app/documents/EditorCells.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// One grid column. The heading is also the tail of the cell's object name ("partyGSTIN"), so
// rewording it renames the cell for code that finds it by name.
struct PartyBlockColumn {
    const char* heading;
    int share;
    PartyBinding::Field field;
};

// The order here is the order on screen, while cells_ is indexed by the enum value, so columns can
// be reordered freely. Shares are stretch factors: of 16 in all, Address has 4 and Pincode 2, so
// Address stretches twice as much.
constexpr PartyBlockColumn kPartyBlockColumns[] = {
    {"Party", 3, PartyBinding::Field::Name},       {"GSTIN", 3, PartyBinding::Field::Gstin},
    {"Mobile", 2, PartyBinding::Field::Mobile},    {"Address", 4, PartyBinding::Field::Address},
    {"Pincode", 2, PartyBinding::Field::Pincode},  {"State", 2, PartyBinding::Field::State},
};

// Returns a reference into `party`, which must outlive its use. The return after the switch covers
// a value outside the enum.
const std::string& partyBlockText(const DocumentParty& party, PartyBinding::Field field) {
    switch (field) {
    case PartyBinding::Field::Name: return party.name;
    case PartyBinding::Field::Mobile: return party.mobile;
    case PartyBinding::Field::Gstin: return party.gstin;
    case PartyBinding::Field::Address: return party.address;
    case PartyBinding::Field::Pincode: return party.pincode;
    case PartyBinding::Field::State: return party.state;
    }
    return party.name;
}

}  // namespace

PartyBlock::PartyBlock(const QString& heading, bool requiredMark, const QString& emptyName, QWidget* parent)
    : QWidget(parent), emptyName_(emptyName) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The red star is markup, so with `requiredMark` the label shows the whole heading as rich
    // text, and a "<" or "&" in it would be read as markup too.
    auto* title = new QLabel(requiredMark ? heading + QStringLiteral("<span style='color:#E53935'>*</span>") : heading,
                             this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addSpacing(8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int column = 0;
    for (const PartyBlockColumn& c : kPartyBlockColumns) {
        grid->addWidget(new HeaderCell(QString::fromLatin1(c.heading), this), 0, column);
        grid->setColumnStretch(column, c.share);
        QLineEdit* edit = EditorCells::textCell(this);
        edit->setObjectName(QStringLiteral("party%1").arg(QString::fromLatin1(c.heading)));
        const PartyBinding::Field field = c.field;
        // textEdited fires for the user's typing but not for setText(), so filling a cell from
        // code does not come back as an edit.
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) { emit fieldEdited(field, text); });
        cells_[std::size_t(field)] = edit;
        if (field == PartyBinding::Field::Name) {
            partyButton_ = EditorCells::pickBox(emptyName_, this);
            partyButton_->setObjectName(QStringLiteral("partyPicker"));
            connect(partyButton_, &QPushButton::clicked, this, &PartyBlock::pickRequested);
            // The name column holds the picker and the line edit in one grid cell; show() leaves
            // just one of them visible.
            auto* stack = new QWidget(this);
            auto* stackLayout = new QVBoxLayout(stack);
            stackLayout->setContentsMargins(0, 0, 0, 0);
            stackLayout->addWidget(partyButton_);
            stackLayout->addWidget(edit);
            grid->addWidget(stack, 1, column);
        } else {
            grid->addWidget(edit, 1, column);
        }
        ++column;
    }
    layout->addLayout(grid);
}

void PartyBlock::show(const DocumentParty& party, bool pickable, bool nameTyped, bool cellsEditable) {
    EditorCells::setPickText(partyButton_, QString::fromStdString(party.name), emptyName_);
    partyButton_->setVisible(!party.isCash);
    partyButton_->setEnabled(pickable);
    for (const PartyBlockColumn& c : kPartyBlockColumns) {
        QLineEdit* edit = cells_[std::size_t(c.field)];
        EditorCells::setText(edit, QString::fromStdString(partyBlockText(party, c.field)));
        // The name cell follows `nameTyped` and the other five follow `cellsEditable`, so the cash
        // name can be open while the rest are locked, or the reverse.
        const bool editable = c.field == PartyBinding::Field::Name ? nameTyped : cellsEditable;
        edit->setReadOnly(!editable);
        // A read-only cell also gives up focus, so Tab passes over it to the next cell that takes
        // input.
        edit->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    }
    cells_[std::size_t(PartyBinding::Field::Name)]->setVisible(party.isCash);
}

}  // namespace qv
