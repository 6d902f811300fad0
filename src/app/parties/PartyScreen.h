#pragma once

#include "app/parties/PartyScreenState.h"
#include "domain/Company.h"
#include "domain/Party.h"

#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;

namespace qv {

// The party master of a company: its customers and suppliers eight a page by name with each
// one's balance in the selected year, searchable, with the party form for adding and editing,
// and deletion. The workbook buttons ("exportButton", "uploadButton") are wired by their owner.
class PartyScreen : public QWidget {
    Q_OBJECT
public:
    explicit PartyScreen(const Company& company, QWidget* parent = nullptr);

    // Reloads the list (and its balances) from the first page, keeping the search in force.
    void reload();

    QLineEdit* searchField() const { return search_; }
    QTableWidget* table() const { return table_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* uploadButton() const { return upload_; }
    QString footerText() const;
    bool isLoading() const;
    // The load error shown in place of the list, empty when none.
    QString errorText() const;
    const PartyScreenState& state() const { return state_; }
    const std::vector<Party>& rows() const { return rows_; }

    // Opens the party form: create mode without a party, edit mode with one.
    void openPartyForm(const std::optional<Party>& party = std::nullopt);
    // Asks, then deletes the party (refused for the cash customer).
    void deleteCustomer(const Party& party);

private:
    struct PageResult {
        std::vector<Party> rows;
        std::map<std::string, std::int64_t> balances;
        std::optional<std::int64_t> total;
    };

    QWidget* buildTitle();
    QWidget* buildToolbar();
    QWidget* buildTable();
    QWidget* buildFooter();
    void load(const PartyScreenState::Request& request);
    void showPage(const PartyScreenState::Request& request, PageResult result);
    void showRows();
    QWidget* actionsCell(const Party& party);
    void onSearchSettled();
    void onNext();
    void onPrev();

    Company company_;
    PartyScreenState state_;
    std::vector<Party> rows_;
    std::map<std::string, std::int64_t> balances_;
    bool firstLoad_ = true;

    QStackedWidget* pages_ = nullptr;
    QLabel* loadError_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTimer* debounce_ = nullptr;
    QTableWidget* table_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QLabel* footer_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* upload_ = nullptr;
};

}  // namespace qv
