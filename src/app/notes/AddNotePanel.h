#pragma once

#include "app/documents/DocumentEditor.h"
#include "domain/Company.h"
#include "domain/CreditDebitNote.h"
#include "domain/ScreenMode.h"
#include "services/notes/NoteEditor.h"

#include <QPointer>
#include <QString>

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace qv {
class InvoiceYearDialog;
}

namespace qv {

// The editor of one credit note (against a sale invoice) or debit note (against a purchase bill):
// a return of goods against the invoice its reference names, or an adjustment of one amount.
// What it decides is NoteEditor's.
class AddNotePanel : public DocumentEditor<NoteEditor> {
    Q_OBJECT
public:
    AddNotePanel(const Company& company, const std::optional<CreditDebitNote>& note, const QString& docType,
                 bool readOnly, ScreenMode mode, const std::string& refInvoiceId = {}, QWidget* parent = nullptr);

    bool isBusy() const { return busy(); }
    QRadioButton* returnMode() const { return returnMode_; }
    QRadioButton* adjustmentMode() const { return adjustmentMode_; }
    QCheckBox* fullyReturned() const { return fullyReturned_; }
    QLineEdit* amount() const { return amount_; }
    QComboBox* reason() const { return reason_; }

    void addItem() override;
    void save() override { runAction(false); }
    void post() override { runAction(true); }

protected:
    void refresh() override;
    QWidget* focusAfterParty() const override;
    bool takesItems() const override { return state_.isReturn(); }
    void goBackToList() override;
    void opened() override;
    void showOutcome(const EditorOutcome& outcome) override;

private:
    void fillCard(QWidget* card, QVBoxLayout* column);
    QWidget* buildModeRow(QWidget* parent);
    QWidget* buildPaymentSection(QWidget* parent);
    void refreshTotals();
    void lookUpInvoice(const QString& text);
    // Opens the question of which year's invoice the reference names, when it names several.
    void askWhichInvoice();
    void takeInvoice(const std::string& invoiceId);
    void runAction(bool posting);

    QRadioButton* returnMode_ = nullptr;
    QRadioButton* adjustmentMode_ = nullptr;
    QWidget* referenceRow_ = nullptr;
    QLabel* referenceError_ = nullptr;
    QWidget* itemSection_ = nullptr;
    QCheckBox* fullyReturned_ = nullptr;
    QWidget* adjustmentHeading_ = nullptr;
    QLabel* amountLabel_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QWidget* paymentModeBox_ = nullptr;
    QLabel* reasonLabel_ = nullptr;
    QComboBox* reason_ = nullptr;
    QPointer<InvoiceYearDialog> yearDialog_;
};

}  // namespace qv
