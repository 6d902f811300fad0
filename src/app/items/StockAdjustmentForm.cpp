/*
 * Checks the entered adjustment and turns it into the JSON request that is booked. request()
 * doesn't validate, so quantityError() and reasonError() must both return an empty text first.
 */
#include "app/items/StockAdjustmentForm.h"

#include "db/stock/StockLedger.h"
#include "domain/AmountLimit.h"

#include <QRegularExpression>

namespace qv {

// The position in this list is what the form stores as its reason, so reordering changes the
// meaning of a stored index.
QStringList StockAdjustmentForm::reasons() {
    return {QStringLiteral("Damaged goods"), QStringLiteral("Lost / Theft"), QStringLiteral("Opening balance correction"),
            QStringLiteral("Other")};
}

QString StockAdjustmentForm::quantityError() const {
    const QString text = quantity.trimmed();
    if (text.isEmpty()) return QStringLiteral("Quantity is required");
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]+$"));
    // Leading zeros aside, a whole number of at least 1 has a non-zero digit.
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    if (!wholeNumber.match(text).hasMatch() || !nonZero.match(text).hasMatch()) {
        return QStringLiteral("Enter valid quantity");
    }
    // Only digits are left at this point, which parseOrThrow() below relies on.
    const std::string digits = text.toStdString();
    if (const auto tooLarge = AmountLimit::quantityError(digits)) return QString::fromStdString(*tooLarge);
    // Told here, before the adjustment's voucher draws a number it would then not use.
    if (!AmountLimit::allowsPaise(StockLedger::amountPaise(Decimal::parseOrThrow(digits), ratePaise))) {
        return QString::fromLatin1(AmountLimit::kAmountTooLarge);
    }
    return {};
}

QString StockAdjustmentForm::reasonError() const {
    // The optional is tested before it is dereferenced, and an index outside the list counts as no
    // reason.
    return reason && *reason >= 0 && *reason < reasons().size() ? QString() : QStringLiteral("Reason is required");
}

Json StockAdjustmentForm::request() const {
    QString digits = quantity.trimmed();
    // "007" becomes "7", or "-7" for a decrease. "000" would end up empty, but quantityError()
    // rejects it beforehand.
    digits.remove(QRegularExpression(QStringLiteral("^0+")));
    if (type == Type::decrease) digits.prepend(QLatin1Char('-'));
    return Json{{"quantity", digits.toStdString()},
                {"reason", reason ? reasons().value(*reason).toStdString() : std::string()},
                {"doc_date", date.toMSecsSinceEpoch()},
                {"notes", notes.trimmed().toStdString()}};
}

}  // namespace qv
