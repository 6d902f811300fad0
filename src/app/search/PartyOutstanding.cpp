/*
 * Turns a signed balance in paise into display text, caption and colour, then into a small widget
 * for a table. look makes all the decisions, and partyOutstandingCell only lays them out, so the
 * empty caption of a zero balance is what selects the plain one-line form.
 */
#include "app/search/PartyOutstanding.h"

#include "app/common/AppColors.h"
#include "domain/CommonUtil.h"
#include "services/settings/ConfigService.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace qv {

PartyOutstanding::Look PartyOutstanding::look(std::int64_t balancePaise, const ConfigService& config) {
    if (balancePaise == 0) return {QString::fromStdString(config.addCurrency(0)), QString(), AppColors::grey()};
    const bool toPay = balancePaise < 0;
    // The amount without its sign, taken from its text: the most negative amount has no
    // positive counterpart to negate into.
    std::string rupees = CommonUtil::paiseToRupees(balancePaise);
    // Drops the leading minus, which only a negative amount has; on a positive amount this would
    // remove the first digit. The caption and the colour carry the direction instead.
    if (toPay) rupees.erase(0, 1);
    return {QString::fromStdString(config.formatCurrencyStr(rupees)),
            toPay ? QStringLiteral("To Pay") : QStringLiteral("To Receive"),
            toPay ? QColor(0xC6, 0x28, 0x28) : AppColors::green()};
}

QWidget* PartyOutstanding::partyOutstandingCell(std::int64_t balancePaise, const ConfigService& config,
                                                QWidget* parent) {
    const Look shown = look(balancePaise, config);
    auto* cell = new QWidget(parent);
    cell->setObjectName(QStringLiteral("partyOutstandingCell"));
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setSpacing(0);
    // This stretch and the one at the end share the spare height, so one line or two stay
    // vertically centred in the row.
    layout->addStretch(1);
    auto* amount = new QLabel(shown.amount, cell);
    amount->setObjectName(QStringLiteral("outstandingAmount"));
    amount->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Zero has no direction to explain, so it gets normal weight and no second label.
    if (shown.caption.isEmpty()) {
        amount->setStyleSheet(QStringLiteral("color: %1;").arg(shown.colour.name()));
        layout->addWidget(amount);
    } else {
        amount->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(shown.colour.name()));
        layout->addWidget(amount);
        QColor faded = shown.colour;
        faded.setAlphaF(0.9f);
        auto* caption = new QLabel(shown.caption, cell);
        caption->setObjectName(QStringLiteral("outstandingCaption"));
        QFont small = caption->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        caption->setFont(small);
        // The alpha has to be written out with HexArgb, since the plain name() gives only the red,
        // green and blue parts and the fading would be lost.
        caption->setStyleSheet(QStringLiteral("color: %1;").arg(faded.name(QColor::HexArgb)));
        layout->addWidget(caption);
    }
    layout->addStretch(1);
    return cell;
}

}  // namespace qv
