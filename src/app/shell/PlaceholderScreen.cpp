/*
 * Builds a centred column with the screen's name as a bold title, a note that it is not available
 * yet, and the company's name. The stretches above and below the labels keep them in the vertical
 * middle.
 */
#include "app/shell/PlaceholderScreen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

PlaceholderScreen::PlaceholderScreen(const Company& company, const QString& screenName, QWidget* parent)
    : QWidget(parent), screenName_(screenName) {
    setObjectName(QStringLiteral("PlaceholderScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    // Menu labels may contain a line break; the title shows "Sale Return (Credit Note)" on one
    // line, while screenName_ keeps the label unchanged.
    auto* title = new QLabel(QString(screenName).replace(QLatin1Char('\n'), QLatin1Char(' ')), this);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.8);
    title->setFont(f);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* note = new QLabel(QStringLiteral("%1 is not available yet.").arg(title->text()), this);
    note->setStyleSheet(QStringLiteral("color: #757575;"));
    layout->addWidget(note, 0, Qt::AlignHCenter);
    auto* company_ = new QLabel(QString::fromStdString(company.companyName), this);
    company_->setStyleSheet(QStringLiteral("color: #9e9e9e;"));
    layout->addWidget(company_, 0, Qt::AlignHCenter);
    layout->addStretch();
}

}  // namespace qv
