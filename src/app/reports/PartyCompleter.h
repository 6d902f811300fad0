#pragma once

#include "domain/Party.h"

#include <QCompleter>

#include <vector>

class QStandardItemModel;

namespace qv {

// The options under a party search field: each party's name with its mobile and GSTIN beneath
// it, matched on any of them in any letter case; choosing one puts only the name into the field.
class PartyCompleter : public QCompleter {
    Q_OBJECT
public:
    explicit PartyCompleter(QObject* parent = nullptr);

    void setParties(const std::vector<Party>& parties);
    // The text an option reads: the name, then the mobile and " • " GSTIN when it has one.
    static QString optionText(const Party& party);

    QString pathFromIndex(const QModelIndex& index) const override;
    // The row in the list handed to setParties of an option the popup offered.
    int partyRow(const QModelIndex& optionIndex) const;

private:
    QStandardItemModel* model_ = nullptr;
};

}  // namespace qv
