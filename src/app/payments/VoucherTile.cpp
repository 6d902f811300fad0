/*
 * Builds one row of a voucher list from a TransactionView: a coloured dot, a column of texts, and
 * a right-hand column with the amount over a PDF button. The constructor does all the building
 * once and nothing here updates a tile later, so a changed voucher needs a new tile. Texts and
 * tone come from TransactionListState, the currency form from ConfigService. A click on the button
 * downloads nothing itself: it emits receiptRequested with the tile's own copy of the voucher.
 */
#include "app/payments/VoucherTile.h"

#include "app/common/ElidedLabel.h"
#include "services/payments/TransactionListState.h"
#include "services/settings/ConfigService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kVoucherDotSize = 14;

}  // namespace

// The switch has no default label, so a compiler that checks switches can point out a new Tone
// missing here. `other` leaves the switch and takes the blue grey at the end.
QColor VoucherTile::toneColour(const std::string& typeCode) {
    switch (TransactionListState::toneOf(typeCode)) {
        case TransactionListState::Tone::received: return QColor(0x3F, 0x51, 0xB5);  // indigo
        case TransactionListState::Tone::paid: return QColor(0xD5, 0x00, 0x00);      // red accent
        case TransactionListState::Tone::expense: return QColor(0xFF, 0xA0, 0x00);   // amber, readable on white
        case TransactionListState::Tone::other: break;
    }
    return QColor(0x60, 0x7D, 0x8B);  // blue grey
}

VoucherTile::VoucherTile(const TransactionView& view, QWidget* parent) : QFrame(parent), view_(view) {
    setObjectName(QStringLiteral("voucherTile"));
    setFrameShape(QFrame::StyledPanel);
    // The id selector keeps border and background off the child labels, which bare properties
    // would reach too. It matches the object name set above, so the two must change together.
    setStyleSheet(QStringLiteral("#voucherTile { background: palette(base); border: 1px solid #e0e0e0; border-radius: 6px; }"));
    const QColor tone = toneColour(view.type);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);

    auto* dot = new QLabel(this);
    dot->setFixedSize(kVoucherDotSize, kVoucherDotSize);
    // Half of 14 gives a 7px radius on a 14 by 14 square, which draws a circle.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(tone.name()).arg(kVoucherDotSize / 2));
    row->addWidget(dot, 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    title_ = new QLabel(TransactionListState::title(view), this);
    title_->setObjectName(QStringLiteral("voucherTitle"));
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    text->addWidget(title_);
    auto* details = new QLabel(TransactionListState::details(view), this);
    details->setObjectName(QStringLiteral("voucherDetails"));
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->addWidget(details);
    if (const QString desc = TransactionListState::descriptionLine(view); !desc.isEmpty()) {
        auto* line = new ElidedLabel(desc, this);
        line->setMinimumWidth(40);
        // Ignoring the width hint keeps a long description from widening the tile; the label takes
        // the width left to it, down to 40 pixels.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->setObjectName(QStringLiteral("voucherDescription"));
        line->setForegroundRole(QPalette::PlaceholderText);
        text->addWidget(line);
    }
    row->addLayout(text, 1);

    auto* side = new QVBoxLayout;
    side->setSpacing(2);
    amount_ = new QLabel(QString::fromStdString(ConfigService::instance().addCurrency(TransactionListState::voucherAmount(view))), this);
    amount_->setObjectName(QStringLiteral("voucherAmount"));
    amount_->setFont(bold);
    amount_->setStyleSheet(QStringLiteral("color: %1;").arg(tone.name()));
    amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    side->addWidget(amount_);
    receipt_ = new QToolButton(this);
    receipt_->setObjectName(QStringLiteral("receiptButton"));
    receipt_->setText(QStringLiteral("PDF"));
    receipt_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    receipt_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    receipt_->setToolTip(QStringLiteral("Download Receipt"));
    receipt_->setAccessibleName(QStringLiteral("Download Receipt ") + QString::fromStdString(view.voucherNo));
    receipt_->setAutoRaise(true);
    // Sends the member, because the constructor's reference may no longer be valid when the click
    // comes.
    connect(receipt_, &QToolButton::clicked, this, [this] { emit receiptRequested(view_); });
    side->addWidget(receipt_, 0, Qt::AlignRight);
    row->addLayout(side);
}

QString VoucherTile::titleText() const { return title_->text(); }

QString VoucherTile::amountText() const { return amount_->text(); }

}  // namespace qv
