/*
 * Declares the widget for a cash book: a balance figure, a list of cash lines and a form that
 * books an adjustment. The balance and the lines are held apart, balance_ as one number and items_
 * as a vector, beside a CashBookState kept by value. Outside code reads this data through const
 * accessors, while the accessors for controls hand out the live widgets.
 */
#pragma once

#include "app/cash/CashItem.h"
#include "domain/Company.h"
#include "services/cash/CashBookState.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace qv {

class BusyButton;
class LabeledTextField;
class PagedLoader;

// The company's cash book: the cash in hand over all years, the cash lines of a date window (whole
// local days, paged as the page scrolls), the manual adjustment that books cash in or out, a PDF
// receipt of any line and the window's export to a workbook.
class CashInHandPage : public QWidget {
    Q_OBJECT
public:
    // company_ is a value member, so the page keeps its own Company and does not rely on the
    // caller's object staying alive.
    explicit CashInHandPage(const Company& company, QWidget* parent = nullptr);

    const CashBookState& state() const { return state_; }
    std::int64_t balance() const { return balance_; }
    // This refers to the page's own vector, so references and iterators into it can become invalid
    // once lines are added or cleared; copy what has to be kept.
    const std::vector<CashItem>& items() const { return items_; }
    bool isLoading() const;
    bool hasMore() const;

    QLabel* balanceLabel() const { return balanceLabel_; }
    QPushButton* startDateButton() const { return startButton_; }
    QPushButton* endDateButton() const { return endButton_; }
    QToolButton* resetDatesButton() const { return resetButton_; }
    QRadioButton* cashInButton() const { return cashInRadio_; }
    QRadioButton* cashOutButton() const { return cashOutRadio_; }
    QPushButton* entryDateButton() const { return entryDateButton_; }
    LabeledTextField* amountField() const { return amount_; }
    LabeledTextField* descriptionField() const { return description_; }
    // Defined out of line because BusyButton is only forward declared here, and turning adjust_
    // into a QPushButton* needs the full class.
    QPushButton* adjustButton() const;
    QScrollArea* scrollArea() const { return scroll_; }
    QToolButton* exportButton() const { return exportButton_; }

private:
    QWidget* buildTitle();
    QWidget* buildBalanceCard();
    QWidget* buildWindowCard();
    QWidget* buildForm();
    QWidget* buildFlow();
    QWidget* lineCard(const CashItem& item);

    void loadBalance(bool thenLines);
    void showBalanceColour(std::int64_t balance);
    void resetTransactions();
    void onLinesChanged();
    void showLoadError(const QString& error);
    void pickWindowDate(bool start);
    void resetDates();
    void pickEntryDate();
    void saveTransaction();
    void showDates();
    void downloadReceipt(const CashItem& item);
    void exportExcel();
    QString dateText(std::int64_t ms) const;

    Company company_;
    CashBookState state_;
    std::int64_t balance_ = 0;
    std::vector<CashItem> items_;
    PagedLoader* loader_ = nullptr;

    // These pointers start null and the accessors return them unchecked, so a control must be
    // created before anything asks for it.
    QScrollArea* scroll_ = nullptr;
    QToolButton* exportButton_ = nullptr;
    QLabel* balanceLabel_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* endButton_ = nullptr;
    QToolButton* resetButton_ = nullptr;
    QRadioButton* cashInRadio_ = nullptr;
    QRadioButton* cashOutRadio_ = nullptr;
    QPushButton* entryDateButton_ = nullptr;
    LabeledTextField* amount_ = nullptr;
    LabeledTextField* description_ = nullptr;
    BusyButton* adjust_ = nullptr;
    QVBoxLayout* lines_ = nullptr;
    QProgressBar* firstPageBusy_ = nullptr;
    QProgressBar* moreBusy_ = nullptr;
    QLabel* loadError_ = nullptr;
    QLabel* empty_ = nullptr;
};

}  // namespace qv
