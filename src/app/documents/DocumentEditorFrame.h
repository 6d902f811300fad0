#pragma once

#include "app/documents/TotalsPanel.h"
#include "app/navigation/UnsavedInput.h"
#include "domain/Company.h"
#include "domain/ScreenMode.h"
#include "services/documents/EditorOutcome.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QResizeEvent;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

class DocumentEditorCore;
class EDocumentBar;
class PdfEditorButtons;
struct EDocumentSubject;
class ItemEntryRow;
class LineCards;
class PartyBlock;

// What the invoice and note editors share on screen: a spinner until the document is read, the
// title bar with preview and print, a scrolling card of sections ending in the totals, the bottom
// bar with Save/Update and "Mark as Posted", and the keyboard (F2 party, F3 item, Ctrl+S save,
// Ctrl+Shift+S post). The sections both editors show are built here; the editor places them and
// says what its document does. Leaving an editor with unsaved input asks first (UnsavedInput).
class DocumentEditorFrame : public QWidget, public UnsavedInput {
    Q_OBJECT
public:
    PartyBlock* billing() const { return billing_; }
    PartyBlock* shipping() const { return shipping_; }
    QCheckBox* shipToDifferent() const { return shipBox_; }
    QLineEdit* reference() const { return reference_; }
    ItemEntryRow* itemRow() const { return itemRow_; }
    LineCards* lines() const { return lines_; }
    QCheckBox* interState() const { return interState_; }
    QComboBox* paymentMode() const { return paymentMode_; }
    QPlainTextEdit* notes() const { return notes_; }
    TotalsPanel* totals() const { return totals_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* postButton() const { return post_; }
    // The e-document controls, shown for a posted document opened for viewing; else none.
    EDocumentBar* eDocuments() const { return eDocuments_; }

    virtual void pickBillParty() = 0;
    virtual void pickShipParty() = 0;
    virtual void pickItem() = 0;
    virtual void addItem() = 0;
    virtual void save() = 0;
    virtual void post() = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    struct Frame {
        QString title;
        bool editable = false;  // shortcuts and the save button
        bool stored = false;    // "Update" rather than "Save"
        bool draft = false;     // a stored draft also offers "Mark as Posted"
        // Fills the scrolling card top to bottom; the totals stand outside it.
        std::function<void(QWidget* card, QVBoxLayout* column)> fillCard;
        // Adds what the document shows in its bottom bar beside (or, read-only, in place of) saving.
        std::function<void(QWidget* bar)> fillBottomBar{};
        QString saveText{};  // the save button's text when not "Save" / "Update"
    };

    DocumentEditorFrame(const Company& company, QWidget* parent);

    void buildFrame(const Frame& frame);
    // The title of an editor opened in `mode` on a document with that label ("Create Invoice").
    static QString titleFor(ScreenMode mode, const std::string& docLabel);
    virtual void refresh() = 0;
    virtual void goBackToList() = 0;
    virtual void toggleRoundOff() = 0;

    // The document's number in large type, its date (under `dateLabel`) and its second date (under
    // `secondDateLabel`; none when that is empty).
    QWidget* headerRow(QWidget* parent, const QString& dateLabel,
                       const QString& secondDateLabel = QStringLiteral("Due Date"));
    // The reference field under its label; the editor connects what typing in it looks up.
    QWidget* referenceRow(QWidget* parent, const QString& label);
    // Billing details, "Ship to different party?" and the shipping details.
    void addPartyBlocks(QWidget* card, QVBoxLayout* column, const QString& shippingTitle);
    // The item entry row (with a discount cell when `withDiscount`) above the line cards, boxed.
    QWidget* itemSection(QWidget* parent, bool withDiscount);
    void addInterStateBox(QWidget* section, QVBoxLayout* layout);
    QComboBox* makePaymentMode(QWidget* parent);
    void addNotesField(QWidget* section, QVBoxLayout* layout);

    void showLoading();
    void showContent();
    // "<LABEL> NO: #<number>" once the document has a number, else nothing.
    void showNumber(const std::string& label, const std::string& number, bool numbered);
    void showDates(std::int64_t docDate, std::int64_t dueDate, bool enabled);
    // A refusal of the document's date under its field, which then takes the focus; empty clears it.
    void showDateError(const std::string& message);
    void showNotes(const std::string& notes, bool enabled);
    void showPaymentMode(const std::string& mode, bool enabled);
    void showActions(bool documentShown, bool saving);
    // The totals panel as `core` works them out: the amount rows, the round-off link (while the
    // document may be changed) and row (also when the stored document had one), and the payable
    // amount in figures and words.
    TotalsPanel::Content totalsOf(const DocumentEditorCore& core, std::int64_t storedRoundOffPaise) const;
    // Opening failed: logged under `caller`, and the editor shows what there is.
    void showOpeningFailure(const QString& error, const char* caller);
    // The outcome's failure in red (and in the log under `caller`) and its success in green.
    void showMessages(const EditorOutcome& outcome, const char* caller);
    void focusQuantity();
    // Focuses `field` with the message under it scrolled into view.
    void focusWithMessage(QWidget* field, QWidget* message);
    // Puts the e-document controls of `subject` in the bottom bar; "View E-Way Bill" and a
    // generated IRN open the preview of `pdfButtons_`.
    void showEDocuments(EDocumentSubject subject);

    const Company company_;

    QStackedWidget* pages_ = nullptr;
    QLabel* numberLabel_ = nullptr;
    QDateEdit* docDate_ = nullptr;
    QLabel* dateError_ = nullptr;
    QDateEdit* dueDate_ = nullptr;
    QLineEdit* reference_ = nullptr;
    PartyBlock* billing_ = nullptr;
    QCheckBox* shipBox_ = nullptr;
    PartyBlock* shipping_ = nullptr;
    ItemEntryRow* itemRow_ = nullptr;
    LineCards* lines_ = nullptr;
    QCheckBox* interState_ = nullptr;
    QComboBox* paymentMode_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    TotalsPanel* totals_ = nullptr;
    QToolButton* preview_ = nullptr;
    QToolButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* post_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    PdfEditorButtons* pdfButtons_ = nullptr;
    EDocumentBar* eDocuments_ = nullptr;

private:
    QWidget* buildTopBar(const QString& title);
    QWidget* buildBody(const Frame& frame);
    QWidget* buildTotalsColumn(QWidget* parent);
    void placeTotals();

    QBoxLayout* bodyLayout_ = nullptr;
    QWidget* totalsColumn_ = nullptr;
    QWidget* buildBottomBar(const Frame& frame);
    void addShortcuts();
};

}  // namespace qv
