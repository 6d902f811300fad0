/*
 * Gathers the shared dialogs and feedback behind static calls that keep no state between them.
 * Some only forward to the class that does the work, while the confirmation, the year-closed
 * notice and the company picker are built here. The confirmation and the picker are local dialogs
 * that block until answered and return the result. The notice lives on the heap, returns at once
 * and deletes itself.
 */
#include "app/common/Common.h"

#include "app/common/AppColors.h"
#include "app/common/CategoryDialog.h"
#include "app/common/CustomButton.h"
#include "app/common/SnackBar.h"
#include "app/common/StockText.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

void Common::showSnackBar(QWidget* anyWidgetInWindow, const QString& message, const QColor& colour) {
    SnackBar::show(anyWidgetInWindow, message, colour);
}

// Only the yes button accepts the dialog. Each other way of closing it rejects, so dismissing the
// question counts as "no".
bool Common::showConfirmDialog(QWidget* parent, const QString& title, const QString& message, const QString& yesText,
                               const QString& noText) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ConfirmDialog"));
    dialog.setWindowTitle(title);
    dialog.setMinimumWidth(360);
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(title, &dialog);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto* body = new QLabel(message, &dialog);
    body->setWordWrap(true);
    layout->addWidget(body);
    auto* row = new QHBoxLayout;
    row->addStretch();
    // Both buttons start without a parent and pass to the dialog when the row is added to its
    // layout.
    auto* no = new CustomButton(noText, AppColors::grey(), [&dialog] { dialog.reject(); });
    auto* yes = new CustomButton(yesText, AppColors::redAccent(), [&dialog] { dialog.accept(); });
    row->addWidget(no);
    row->addWidget(yes);
    layout->addLayout(row);
    // The safe answer has the focus, so Enter alone never confirms.
    no->setFocus();
    return dialog.exec() == QDialog::Accepted;
}

// Allocated on the heap because show() does not wait: a local frame would be gone before the user
// saw it. WA_DeleteOnClose frees it once it closes.
void Common::showPopup(QWidget* parent) {
    auto* popup = new QFrame(parent, Qt::Popup);
    popup->setObjectName(QStringLiteral("YearClosedPopup"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->addWidget(new QLabel(QStringLiteral("Financial year Successfully Closed"), popup));
    // The size has to be settled before the centring below, which uses the popup's width and
    // height.
    popup->adjustSize();
    if (parent != nullptr) {
        const QWidget* window = parent->window();
        // A popup is a top-level window placed in screen coordinates, so the window's centre is
        // mapped to the screen first. A popup of 300 by 80 then starts 150 left of that point and
        // 40 above it. Without a parent the position is left to the platform.
        const QPoint centre = window->mapToGlobal(window->rect().center());
        popup->move(centre - QPoint(popup->width() / 2, popup->height() / 2));
    }
    popup->show();
}

LabeledTextField* Common::textField(const QIcon& icon, const QString& label, LabeledTextField::Options options,
                                    QWidget* parent) {
    return new LabeledTextField(icon, label, std::move(options), parent);
}

// Blocks until the dialog closes, so the reference to `names` stays valid throughout, and any
// additions are in it on return.
void Common::showCategoryDialog(QStringList& names, const QString& categoryType, const std::string& companyId,
                                QWidget* parent, bool isExpense, const QString& title) {
    CategoryDialog dialog(names, categoryType, companyId, isExpense, title, parent);
    dialog.exec();
}

QString Common::buildStockTextSpan(const Decimal& quantity, const QString& baseUnit, int packSize,
                                  const QString& packUnit) {
    return StockText::html(quantity, baseUnit, packSize, packUnit);
}

// Each company becomes one button; pressing it stores that company's id and accepts the dialog. An
// empty list still opens the picker, which can then only be dismissed.
std::optional<QString> Common::showCompanyPicker(QWidget* parent, const std::vector<CompanyChoice>& companies) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("CompanyPicker"));
    dialog.setWindowTitle(QStringLiteral("Select Company"));
    dialog.setMinimumWidth(380);
    dialog.setMaximumHeight(420);
    auto* layout = new QVBoxLayout(&dialog);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(24, 24));
    head->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Select Company"), &dialog);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);
    head->addWidget(title, 1);
    layout->addLayout(head);
    auto* divider = new QFrame(&dialog);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    // Has no parent until the scroll area takes ownership of it in setWidget().
    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setSpacing(6);
    // Declared outside the loop because all entries write to this one variable, and it is read
    // after exec() returns.
    std::optional<QString> chosen;
    for (const CompanyChoice& company : companies) {
        auto* entry = new QPushButton(list);
        entry->setObjectName(QStringLiteral("companyEntry"));
        // The button has no text of its own, since the name is drawn by a label inside it; this
        // gives screen readers something to announce.
        entry->setAccessibleName(company.companyName);
        // A push button takes its size hint from its own text and icon, not from the layout inside
        // it, so the row needs an explicit height.
        entry->setMinimumHeight(46);
        entry->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #ddd; border-radius: 6px; background: palette(base); }"
                                            " QPushButton:hover, QPushButton:focus { background: #e3f2fd; }"));
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(10, 4, 10, 4);
        auto* building = new QLabel(entry);
        building->setPixmap(dialog.style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(22, 22));
        row->addWidget(building);
        // Plain labels ignore mouse presses, so a click on the name or an icon still reaches the
        // button underneath.
        row->addWidget(new QLabel(company.companyName, entry), 1);
        auto* arrow = new QLabel(entry);
        arrow->setPixmap(dialog.style()->standardIcon(QStyle::SP_ArrowForward).pixmap(16, 16));
        row->addWidget(arrow);
        entry->setCursor(Qt::PointingHandCursor);
        // The id is copied into the handler, which makes it independent of the loop variable. It
        // is stored before accept(), so an accepted dialog has a choice.
        QObject::connect(entry, &QPushButton::clicked, &dialog, [&dialog, &chosen, id = company.companyId] {
            chosen = id;
            dialog.accept();
        });
        listLayout->addWidget(entry);
    }
    // Takes up the spare height, so a short list stays at the top with its entries close together.
    listLayout->addStretch();
    auto* scroll = new QScrollArea(&dialog);
    // Lets the list follow the width of the scroll area, so the entries fill the dialog.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    layout->addWidget(scroll);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return chosen;
}

}  // namespace qv
