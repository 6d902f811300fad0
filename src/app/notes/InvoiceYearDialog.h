#pragma once

#include "db/documents/InvoiceNumberYears.h"

#include <QDialog>

#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace qv {

// Asks which year's invoice a number names when invoices of several years carry it: one row per
// invoice (year, date, party, amount). Nothing is chosen until the user picks a row: the arrows
// select, Enter or a double click takes the selected row, Esc or "Cancel" takes none.
class InvoiceYearDialog : public QDialog {
    Q_OBJECT
public:
    InvoiceYearDialog(const std::string& number, const std::vector<InvoiceNumberYears::Match>& invoices,
                      QWidget* parent = nullptr);

    QTreeWidget* list() const { return list_; }
    // The id of the invoice taken; empty unless accepted.
    const std::string& chosenId() const { return chosenId_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<InvoiceNumberYears::Match> invoices_;
    std::string chosenId_;
    QTreeWidget* list_ = nullptr;
    QPushButton* choose_ = nullptr;

    void takeSelected();
};

}  // namespace qv
