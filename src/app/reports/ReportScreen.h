#pragma once

#include "domain/Company.h"
#include "services/reports/ReportHub.h"

#include <QWidget>

class QListWidget;
class QVBoxLayout;

namespace qv {

// The reports hub: "Reports Dashboard", a sidebar of the fourteen reports and a pane with the
// chosen report's screen for the company. Choosing another report drops the shown one's state;
// a new hub starts at the sales register.
class ReportScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReportScreen(const Company& company, QWidget* parent = nullptr);

    QListWidget* menu() const { return menu_; }
    QWidget* currentReport() const { return current_; }
    const ReportHub& hub() const { return hub_; }
    void select(const std::string& key);

private:
    void showSelected();
    // The newly chosen report fades in over a quarter of a second.
    void fadeIn(QWidget* report);

    Company company_;
    ReportHub hub_;
    QListWidget* menu_ = nullptr;
    QVBoxLayout* pane_ = nullptr;
    QWidget* current_ = nullptr;
};

}  // namespace qv
