#pragma once

#include <QString>
#include <QWidget>

#include "domain/Company.h"
#include "domain/Invoice.h"
#include "domain/ScreenMode.h"
#include "services/invoices/AddInvoicePanelState.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class ItemEntryRow;
class LineCards;
class PartyBlock;
class TotalsPanel;

// The editor of one sale or purchase invoice: header and dates, the order reference, billing and
// shipping parties, the item row and lines, payment and notes, the totals, and Save / Update and
// "Mark as Posted". Built for the keyboard: F2 picks the party, F3 an item, Enter in the item row
// adds the line, Ctrl+S saves and Ctrl+Shift+S posts. What it decides is AddInvoicePanelState's.
class AddInvoicePanel : public QWidget {
    Q_OBJECT
public:
    AddInvoicePanel(const Company& company, const std::optional<Invoice>& invoice, const QString& docType,
                    bool readOnly, ScreenMode mode, QWidget* parent = nullptr);

    AddInvoicePanelState& state() { return state_; }
    bool isLoading() const { return state_.loading; }
    bool isBusy() const { return state_.saving || itemBusy_; }

    PartyBlock* billing() const { return billing_; }
    PartyBlock* shipping() const { return shipping_; }
    QCheckBox* shipToDifferent() const { return shipBox_; }
    ItemEntryRow* itemRow() const { return itemRow_; }
    LineCards* lines() const { return lines_; }
    TotalsPanel* totals() const { return totals_; }
    QCheckBox* interState() const { return interState_; }
    QCheckBox* fullyPaid() const { return fullyPaid_; }
    QLineEdit* received() const { return received_; }
    QComboBox* paymentMode() const { return paymentMode_; }
    QLineEdit* reference() const { return reference_; }
    QPlainTextEdit* notes() const { return notes_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* postButton() const { return post_; }

    void pickBillParty();
    void pickShipParty();
    void pickItem();
    void addItem();
    void save();
    void post();

private:
    QWidget* buildTopBar();
    QWidget* buildBody();
    QWidget* buildHeaderRow(QWidget* parent);
    QWidget* buildItemSection(QWidget* parent);
    QWidget* buildPaymentSection(QWidget* parent);
    QWidget* buildBottomBar();
    void load();
    void refresh();
    void refreshTotals();
    void lookUpOrder(const QString& text);
    void runAction(bool posting);
    void showOutcome(const EditorOutcome& outcome);
    void goBackToList();
    bool registered() const;

    Company company_;
    AddInvoicePanelState state_;
    bool itemBusy_ = false;

    QStackedWidget* pages_ = nullptr;
    QLabel* numberLabel_ = nullptr;
    QDateEdit* docDate_ = nullptr;
    QDateEdit* dueDate_ = nullptr;
    QLineEdit* reference_ = nullptr;
    PartyBlock* billing_ = nullptr;
    QCheckBox* shipBox_ = nullptr;
    PartyBlock* shipping_ = nullptr;
    ItemEntryRow* itemRow_ = nullptr;
    LineCards* lines_ = nullptr;
    QCheckBox* interState_ = nullptr;
    QCheckBox* fullyPaid_ = nullptr;
    QLineEdit* received_ = nullptr;
    QComboBox* paymentMode_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    TotalsPanel* totals_ = nullptr;
    QToolButton* preview_ = nullptr;
    QToolButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* post_ = nullptr;
};

}  // namespace qv
