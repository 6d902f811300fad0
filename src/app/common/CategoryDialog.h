#pragma once

#include <QDialog>
#include <QStringList>

#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv {

// Lists a company's item or expense categories, searches them and creates new ones. Created
// names are appended to the caller's list; the caller reloads its categories afterwards.
class CategoryDialog : public QDialog {
    Q_OBJECT
public:
    CategoryDialog(QStringList& names, QString categoryType, std::string companyId, bool isExpense,
                   const QString& title, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }

private:
    QStringList& names_;
    QString categoryType_;
    std::string companyId_;
    bool isExpense_;
    QString pendingDuplicate_;
    int visible_ = 10;
    QStringList filtered_;
    QLineEdit* name_ = nullptr;
    QLabel* nameError_ = nullptr;
    QPushButton* create_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* more_ = nullptr;

    void applySearch();
    void showList();
    bool validate();
    void createCategory();
};

}  // namespace qv
