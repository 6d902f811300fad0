#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// What the category dialog decides: its wording for item or expense categories, the search and
// the check of a new name.
class CategoryList {
public:
    static constexpr int kPage = 10;

    // "Expense" for expense categories, else "Category".
    static QString kindWord(bool isExpense);
    // "No Category Not Found" / "No Expense Not Found".
    static QString notFoundText(bool isExpense);
    // All names for a blank search; otherwise those whose lower case contains the lower-cased
    // (untrimmed) text, in the given order.
    static QStringList applySearch(const QStringList& names, const QString& search);
    // The message under the name field: blank names are refused; then a pending duplicate message.
    static QString nameError(const QString& name, const QString& pendingDuplicate, bool isExpense);
};

}  // namespace qv
