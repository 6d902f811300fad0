/*
 * Stateless wording, search and name checks for the category dialog, kept free of widgets.
 */
#include "app/common/CategoryList.h"

namespace qv {

QString CategoryList::kindWord(bool isExpense) { return isExpense ? QStringLiteral("Expense") : QStringLiteral("Category"); }

QString CategoryList::notFoundText(bool isExpense) {
    return QStringLiteral("No ") + (isExpense ? QStringLiteral("Expense Not Found") : QStringLiteral("Category Not Found"));
}

QStringList CategoryList::applySearch(const QStringList& names, const QString& search) {
    if (search.trimmed().isEmpty()) return names;
    // Spaces around the text count: "tea" finds "Green Tea", but "tea " with a trailing space does
    // not.
    const QString wanted = search.toLower();
    QStringList out;
    for (const QString& name : names) {
        if (name.toLower().contains(wanted)) out << name;
    }
    return out;
}

QString CategoryList::nameError(const QString& name, const QString& pendingDuplicate, bool isExpense) {
    // Blankness is tested first, so an emptied field gets the blank message even if a duplicate
    // message is pending. An empty result means the name is accepted.
    if (name.trimmed().isEmpty()) return kindWord(isExpense) + QStringLiteral(" name shouldn't be blank");
    return pendingDuplicate;
}

}  // namespace qv
