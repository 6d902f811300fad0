#pragma once

#include "app/search/SearchSheet.h"
#include "domain/Company.h"
#include "domain/Party.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Picks one of the company's live parties by name or mobile, only customers or only suppliers
// when `partyType` ("Customer" or "Supplier") is given. A pick calls `onSelected` with the party;
// the caller copies what it needs and closes the sheet.
class PartySearchSheet : public SearchSheet {
    Q_OBJECT
public:
    using OnSelected = std::function<void(const Party&)>;

    PartySearchSheet(const Company& company, std::optional<std::string> partyType, OnSelected onSelected,
                     QWidget* parent = nullptr);

    // Shows the sheet modally at the foot of `parent`'s window, searching for `typed`; the picked
    // party, or nothing when the user dismissed it.
    static std::optional<Party> pick(QWidget* parent, const Company& company,
                                     const std::optional<std::string>& partyType, const QString& typed = {});

    // The texts of a party's row: name, mobile and GSTIN ("-" without one).
    static QStringList cellsOf(const Party& party);
    const std::vector<Party>& results() const { return results_; }

protected:
    void search(const PickListState::Query& query) override;
    void pickRow(int row) override;

private:
    Company company_;
    std::optional<std::string> partyType_;
    OnSelected onSelected_;
    std::vector<Party> results_;
};

}  // namespace qv
