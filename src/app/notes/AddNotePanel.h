#pragma once

#include <QString>
#include <QWidget>

#include "domain/Company.h"
#include "domain/CreditDebitNote.h"
#include "domain/ScreenMode.h"
#include "services/notes/AddNotePanelState.h"

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class ItemEntryRow;
class LineCards;
class PartyBlock;
class TotalsPanel;

// The editor of one credit note (against a sale invoice) or debit note (against a purchase bill):
// a return of goods against the invoice its reference names, or an adjustment of one amount.
// Keyboard as in the invoice editor: F2 party, F3 item, Enter in the item row, Ctrl+S save,
// Ctrl+Shift+S post. What it decides is AddNotePanelState's.
class AddNotePanel : public QWidget {
    Q_OBJECT
public:
    AddNotePanel(const Company& company, const std::optional<CreditDebitNote>& note, const QString& docType,
                 bool readOnly, ScreenMode mode, const std::string& refInvoiceNo = {}, QWidget* parent = nullptr);

    AddNotePanelState& state() { return state_; }
    bool isLoading() const { return state_.loading; }
    bool isBusy() const { return state_.saving; }

    QRadioButton* returnMode() const { return returnMode_; }
    QRadioButton* adjustmentMode() const { return adjustmentMode_; }
    QLineEdit* reference() const { return reference_; }
    PartyBlock* billing() const { return billing_; }
    ItemEntryRow* itemRow() const { return itemRow_; }
    LineCards* lines() const { return lines_; }
    QCheckBox* fullyReturned() const { return fullyReturned_; }
    QLineEdit* amount() const { return amount_; }
    QComboBox* reason() const { return reason_; }
    TotalsPanel* totals() const { return totals_; }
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
    QWidget* buildModeRow(QWidget* parent);
    QWidget* buildHeaderRow(QWidget* parent);
    QWidget* buildItemSection(QWidget* parent);
    QWidget* buildPaymentSection(QWidget* parent);
    QWidget* buildBottomBar();
    void load();
    void refresh();
    void refreshTotals();
    void lookUpInvoice(const QString& text);
    void runAction(bool posting);
    void showOutcome(const EditorOutcome& outcome);
    void goBackToList();

    Company company_;
    AddNotePanelState state_;

    QStackedWidget* pages_ = nullptr;
    QRadioButton* returnMode_ = nullptr;
    QRadioButton* adjustmentMode_ = nullptr;
    QLabel* numberLabel_ = nullptr;
    QDateEdit* docDate_ = nullptr;
    QDateEdit* dueDate_ = nullptr;
    QWidget* referenceRow_ = nullptr;
    QLineEdit* reference_ = nullptr;
    PartyBlock* billing_ = nullptr;
    QCheckBox* shipBox_ = nullptr;
    PartyBlock* shipping_ = nullptr;
    QWidget* itemSection_ = nullptr;
    ItemEntryRow* itemRow_ = nullptr;
    LineCards* lines_ = nullptr;
    QCheckBox* interState_ = nullptr;
    QCheckBox* fullyReturned_ = nullptr;
    QWidget* adjustmentHeading_ = nullptr;
    QLabel* amountLabel_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QWidget* paymentModeBox_ = nullptr;
    QComboBox* paymentMode_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* reasonLabel_ = nullptr;
    QComboBox* reason_ = nullptr;
    TotalsPanel* totals_ = nullptr;
    QToolButton* preview_ = nullptr;
    QToolButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* post_ = nullptr;
};

}  // namespace qv
