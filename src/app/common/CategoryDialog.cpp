/*
 * Shows category names with a search field and a paged list, and creates new names on a worker.
 * Search text narrows the caller's list into filtered_, and showList() draws the first visible_
 * entries of that. Creating runs from validation through a database lookup and insert back to the
 * UI thread, where the new name joins the caller's list and the search is applied again. The
 * create button's enabled state doubles as the mark that a creation is running.
 */
#include "app/common/CategoryDialog.h"

#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/FieldMessage.h"
#include "app/common/CategoryList.h"
#include "app/common/SnackBar.h"
#include "db/masters/CategoryRepo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

// The caller's list is held by reference and must outlive the dialog, whereas filtered_ starts as
// a copy, so narrowing it leaves the caller's names alone.
CategoryDialog::CategoryDialog(QStringList& names, QString categoryType, std::string companyId, bool isExpense,
                               const QString& title, QWidget* parent)
    : QDialog(parent),
      names_(names),
      categoryType_(std::move(categoryType)),
      companyId_(std::move(companyId)),
      isExpense_(isExpense),
      filtered_(names) {
    setObjectName(QStringLiteral("CategoryDialog"));
    setWindowTitle(title);
    resize(600, 450);
    const QString kind = CategoryList::kindWord(isExpense_);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* heading = new QLabel(title, this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::blue().name()));
    head->addWidget(heading, 1);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(QStringLiteral("Close"));
    close->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(AppColors::redAccent().name()));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    layout->addLayout(head);

    auto* createRow = new QHBoxLayout;
    auto* nameColumn = new QVBoxLayout;
    name_ = new QLineEdit(this);
    name_->setPlaceholderText(kind + QStringLiteral(" name"));
    nameColumn->addWidget(name_);
    nameError_ = new FieldMessage(this);
    nameError_->hide();
    nameColumn->addWidget(nameError_);
    createRow->addLayout(nameColumn, 1);
    create_ = new QPushButton(QStringLiteral("Create ") + kind, this);
    create_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; padding: 7px 14px;"
                                          " border-radius: 4px; } QPushButton:disabled { background: #bdbdbd; }")
                               .arg(AppColors::ui().name()));
    connect(create_, &QPushButton::clicked, this, &CategoryDialog::createCategory);
    // Enter reaches createCategory() without passing through the button, which is why that method
    // checks the button's enabled state itself.
    connect(name_, &QLineEdit::returnPressed, this, &CategoryDialog::createCategory);
    createRow->addWidget(create_, 0, Qt::AlignTop);
    layout->addLayout(createRow);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Search ") + kind + QLatin1Char(' '));
    connect(search_, &QLineEdit::textChanged, this, &CategoryDialog::applySearch);
    layout->addWidget(search_);
    list_ = new QListWidget(this);
    // Picking an entry copies it into the name field; nothing is created or returned by that. The
    // activated signal below covers the keyboard.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { name_->setText(item->text()); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { name_->setText(item->text()); });
    layout->addWidget(list_, 1);
    empty_ = new QLabel(CategoryList::notFoundText(isExpense_), this);
    empty_->setAlignment(Qt::AlignCenter);
    layout->addWidget(empty_, 1);
    more_ = new QPushButton(QStringLiteral("Show more"), this);
    // Push buttons in a dialog are auto-default, so without this Enter could press "Show more".
    more_->setAutoDefault(false);
    connect(more_, &QPushButton::clicked, this, [this] {
        visible_ += CategoryList::kPage;
        showList();
    });
    layout->addWidget(more_, 0, Qt::AlignHCenter);
    showList();
    name_->setFocus();
}

// A new search starts again at the first page, so pages opened for the previous search do not
// carry over.
void CategoryDialog::applySearch() {
    filtered_ = CategoryList::applySearch(names_, search_->text());
    visible_ = CategoryList::kPage;
    showList();
}

void CategoryDialog::showList() {
    list_->clear();
    // With 23 matches and visible_ at 10, ten rows appear and "Show more" stays. Two presses raise
    // visible_ to 30, the minimum limits the rows to 23, and the button goes away.
    const qsizetype shown = std::min<qsizetype>(visible_, filtered_.size());
    for (qsizetype i = 0; i < shown; ++i) list_->addItem(filtered_[i]);
    // The list and the "not found" label take turns in the same stretch of the layout.
    list_->setVisible(!filtered_.isEmpty());
    empty_->setVisible(filtered_.isEmpty());
    more_->setVisible(filtered_.size() > visible_);
}

// Runs before a creation and again once a duplicate is found, so both kinds of message appear
// under the field the same way.
bool CategoryDialog::validate() {
    const QString message = CategoryList::nameError(name_->text(), pendingDuplicate_, isExpense_);
    nameError_->setText(message);
    nameError_->setVisible(!message.isEmpty());
    return message.isEmpty();
}

void CategoryDialog::createCategory() {
    // Stops a second creation while one is running, also when it comes from the Enter key.
    if (!create_->isEnabled()) return;
    const QString name = name_->text().trimmed();
    // Must come before validate(): a message left from the last attempt would be returned for any
    // name that isn't blank and block the new one.
    pendingDuplicate_.clear();
    if (!validate()) return;
    create_->setEnabled(false);
    AsyncTask::run(
        this,
        [name = name.toStdString(), type = categoryType_.toStdString(), companyId = companyId_, expense = isExpense_] {
            // The stored spelling when the name exists in any letter case; nothing is written then.
            const std::string existing = CategoryRepo::getCategoryByName(name, type, companyId);
            if (existing.empty()) CategoryRepo::insertCategory(name, type, expense, companyId);
            return !existing.empty();
        },
        [this, name](bool duplicate) {
            // Each of the two callbacks enables the button again; otherwise no further name could
            // be created in this dialog.
            create_->setEnabled(true);
            if (duplicate) {
                // The message is stored first because validate() reads it from there. The typed
                // name stays in the field to be corrected.
                pendingDuplicate_ = name + QStringLiteral(" already exists");
                validate();
                return;
            }
            // The caller's list changes only after the insert succeeded. Searching again shows the
            // new name at once if it matches the current search text, and returns to the first
            // page.
            names_ << name;
            applySearch();
            name_->clear();
            SnackBar::show(this, CategoryList::kindWord(isExpense_) + QStringLiteral(" Created Successfully"),
                           SnackBar::success());
        },
        [this](const QString& error) {
            // The name field is left as it is, so the user can try again without typing.
            create_->setEnabled(true);
            SnackBar::show(this, QStringLiteral("Creating the category failed: ") + error, SnackBar::failure());
        });
}

}  // namespace qv
