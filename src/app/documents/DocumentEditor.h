#pragma once

#include "app/documents/DocumentEditorFrame.h"
#include "app/documents/EditorCells.h"
#include "app/documents/ItemEntryRow.h"
#include "app/documents/LineCards.h"
#include "app/documents/PartyBlock.h"
#include "app/documents/TotalsRows.h"
#include "app/search/ItemSearchSheet.h"
#include "app/search/PartySearchSheet.h"
#include "domain/ScreenMode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>
#include <string>
#include <utility>

namespace qv {

// The shared editor frame bound to an editor state (the invoice's or the note's, which answer
// to the same names): picking parties and items, the line cards, the dates, notes and payment
// mode write into the state, and the shared sections show it.
template <typename State>
class DocumentEditor : public DocumentEditorFrame {
public:
    State& state() { return state_; }
    bool isLoading() const { return state_.loading; }

    void pickBillParty() override {
        if (state_.readOnly() || state_.mode() == ScreenMode::view || busy()) return;
        const std::optional<Party> party = PartySearchSheet::pick(this, company_, partyFilter());
        if (!party) return;
        state_.bindBillParty(*party);
        refresh();
        focusAfterParty()->setFocus();
    }

    void pickShipParty() override {
        if (state_.readOnly() || state_.mode() == ScreenMode::view || busy()) return;
        const std::optional<Party> party = PartySearchSheet::pick(this, company_, partyFilter());
        if (!party) return;
        state_.bindShipParty(*party);
        refresh();
    }

    void pickItem() override {
        if (state_.readOnly() || !takesItems() || busy()) return;
        const std::optional<Item> item = ItemSearchSheet::pick(this, company_);
        if (!item) return;
        state_.pickItem(*item);
        refresh();
        focusQuantity();
    }

protected:
    template <typename... StateArgs>
    DocumentEditor(const Company& company, QWidget* parent, StateArgs&&... stateArgs)
        : DocumentEditorFrame(company, parent), state_(std::forward<StateArgs>(stateArgs)...) {}

    virtual void refresh() = 0;
    virtual bool busy() const { return state_.saving; }
    // The kind of party the party sheet offers; nothing offers every party.
    virtual std::optional<std::string> partyFilter() const { return std::nullopt; }
    virtual QWidget* focusAfterParty() const { return itemRow_->itemButton(); }
    virtual bool takesItems() const { return true; }

    void toggleRoundOff() override {
        state_.setRoundOffEnabled(!state_.roundOffEnabled());
        refresh();
    }

    // Once the frame is built: what the user changes in the shared sections goes into the state.
    void connectState() {
        connect(docDate_, &QDateEdit::dateChanged, this,
                [this] { state_.docDate = EditorCells::dateOf(docDate_, state_.docDate); });
        connect(dueDate_, &QDateEdit::dateChanged, this,
                [this] { state_.dueDate = EditorCells::dateOf(dueDate_, state_.dueDate); });
        connect(billing_, &PartyBlock::fieldEdited, this, [this](PartyBinding::Field field, const QString& text) {
            state_.setBillingField(field, text.toStdString());
            refresh();
        });
        connect(shipBox_, &QCheckBox::clicked, this, [this](bool checked) {
            state_.setShipToDifferentParty(checked);
            refresh();
        });
        connect(shipping_, &PartyBlock::fieldEdited, this, [this](PartyBinding::Field field, const QString& text) {
            state_.setShippingField(field, text.toStdString());
            refresh();
        });
        connect(itemRow_, &ItemEntryRow::edited, this, [this](ItemEntryRow::Field field, const QString& text) {
            std::string& target = field == ItemEntryRow::Field::Qty        ? state_.row.qty
                                  : field == ItemEntryRow::Field::Discount ? state_.row.discount
                                                                           : state_.row.rate;
            target = text.toStdString();
        });
        connect(lines_, &LineCards::editLine, this, [this](int index) {
            state_.editItem(std::size_t(index));
            refresh();
            focusQuantity();
        });
        connect(lines_, &LineCards::removeLine, this, [this](int index) {
            state_.removeItem(std::size_t(index));
            refresh();
        });
        connect(paymentMode_, &QComboBox::activated, this, [this] {
            if (!paymentMode_->currentText().isEmpty()) state_.paymentMode = paymentMode_->currentText().toStdString();
        });
        connect(notes_, &QPlainTextEdit::textChanged, this,
                [this] { state_.notes = notes_->toPlainText().toStdString(); });
    }

    // The shared sections as the state has them.
    void refreshShared() {
        const bool readOnly = state_.readOnly();
        const bool viewing = state_.mode() == ScreenMode::view;
        showDates(state_.docDate, state_.dueDate, !readOnly);
        EditorCells::setText(reference_, QString::fromStdString(state_.refNo));
        reference_->setEnabled(!readOnly);
        const PartyBinding& parties = state_.parties();
        billing_->show(parties.bill(), !viewing, parties.bill().isCash && !viewing, parties.bill().isCash);
        shipBox_->setChecked(parties.shipToDifferentParty());
        shipBox_->setEnabled(!readOnly);
        shipping_->setVisible(parties.shipToDifferentParty());
        shipping_->show(parties.ship(), !viewing, parties.ship().isCash && !viewing, parties.ship().isCash);
        itemRow_->show(state_.row, readOnly);
        lines_->show(state_.lines, {state_.totalDiscountPaise() > 0, TotalsRows::registered(company_), readOnly});
        interState_->setChecked(state_.isInterState());
        showPaymentMode(state_.paymentMode, !readOnly);
        showNotes(state_.notes, !readOnly);
    }

    State state_;
};

}  // namespace qv
