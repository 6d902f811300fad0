#include "app/common/StockText.h"

namespace qv {

namespace {
QString stockTextOf(const Decimal& value) { return QString::fromStdString(value.toString()); }
}  // namespace

QStringList StockText::lines(const Decimal& quantity, const QString& baseUnit, int packSize, const QString& packUnit) {
    QStringList out{stockTextOf(quantity) + QLatin1Char(' ') + baseUnit};
    // An item counted in its base unit alone has no pack lines (they would repeat the first one).
    if (packUnit.isEmpty() || packUnit == baseUnit || packSize <= 0) return out;
    const Decimal size = Decimal::fromInt(packSize);
    // Floor division, so that 0 <= remainder < pack size also for a negative stock.
    Decimal packs = quantity.divide(size, 0, RoundingMode::TowardZero);
    if (packs * size > quantity) packs -= Decimal::fromInt(1);
    const Decimal remainder = quantity - packs * size;
    if (packs.sign() > 0) out << stockTextOf(packs) + QLatin1Char(' ') + packUnit;
    if (remainder.sign() > 0) out << stockTextOf(remainder) + QLatin1Char(' ') + baseUnit + QStringLiteral(" (Open)");
    return out;
}

QString StockText::html(const Decimal& quantity, const QString& baseUnit, int packSize, const QString& packUnit) {
    const QStringList parts = lines(quantity, baseUnit, packSize, packUnit);
    QString text = QStringLiteral("<span style=\"color:#1976d2; font-weight:600\">%1</span>").arg(parts.front().toHtmlEscaped());
    for (qsizetype i = 1; i < parts.size(); ++i) {
        text += QStringLiteral("<br><span style=\"color:#757575\">%1</span>").arg(parts[i].toHtmlEscaped());
    }
    return text;
}

}  // namespace qv
