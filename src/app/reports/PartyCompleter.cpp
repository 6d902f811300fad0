/*
 * Fills a completer from a list of parties, one model row for each in the same order, which lets
 * partyRow() lead from an offered option back to its party. The item text is what the user's
 * typing is matched against, while the bare name travels in the user role for the field.
 */
#include "app/reports/PartyCompleter.h"

#include <QAbstractProxyModel>
#include <QStandardItemModel>

namespace qv {

PartyCompleter::PartyCompleter(QObject* parent) : QCompleter(parent), model_(new QStandardItemModel(this)) {
    setModel(model_);
    setFilterMode(Qt::MatchContains);
    setCaseSensitivity(Qt::CaseInsensitive);
    setCompletionMode(QCompleter::PopupCompletion);
    setMaxVisibleItems(8);
}

QString PartyCompleter::optionText(const Party& party) {
    QString beneath = QString::fromStdString(party.mobile);
    // The GSTIN may be absent or empty; either way no bullet is added.
    if (party.gstin && !party.gstin->empty()) {
        beneath += QStringLiteral(" • ") + QString::fromStdString(*party.gstin);
    }
    beneath = beneath.trimmed();
    const QString name = QString::fromStdString(party.partyName);
    return beneath.isEmpty() ? name : name + QStringLiteral("   ") + beneath;
}

void PartyCompleter::setParties(const std::vector<Party>& parties) {
    model_->clear();
    for (const Party& party : parties) {
        auto* item = new QStandardItem(optionText(party));
        item->setData(QString::fromStdString(party.partyName), Qt::UserRole);
        item->setEditable(false);
        model_->appendRow(item);
    }
}

int PartyCompleter::partyRow(const QModelIndex& optionIndex) const {
    auto* proxy = qobject_cast<QAbstractProxyModel*>(completionModel());
    // The popup's index counts only the matching options, so it is mapped back to the full model:
    // the first match may be row 7 there.
    const QModelIndex source = proxy ? proxy->mapToSource(optionIndex) : optionIndex;
    return source.isValid() ? source.row() : -1;
}

QString PartyCompleter::pathFromIndex(const QModelIndex& index) const { return index.data(Qt::UserRole).toString(); }

}  // namespace qv
