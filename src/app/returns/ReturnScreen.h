#pragma once

#include "services/returns/ReturnScreenState.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

// A GST return screen: the period (or, for the annual return, the financial year), "Generate",
// the return's sections as tabs of description and value, the documents it could not file as
// they stand, and an Export menu while a result is shown. The figures come from the state.
class ReturnScreen : public QWidget {
    Q_OBJECT
public:
    // Picks the folder an export is written to; the empty text when the user cancels.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& title)>;

    ReturnScreen(std::unique_ptr<ReturnScreenState> state, QWidget* parent = nullptr);
    ~ReturnScreen() override;

    ReturnScreenState& state() { return *state_; }
    QTabWidget* sections() const { return tabs_; }
    QComboBox* periodChoice() const { return periodChoice_; }
    // The dates a period preset computed ("2027-03-01 to 2027-03-31"); none for the annual return.
    QLabel* periodDates() const { return periodDates_; }
    QToolButton* exportButton() const { return export_; }
    void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }

    // Runs what "Generate" runs: the return is computed on a worker, the button waits for it.
    void generate();
    bool isGenerating() const { return generating_; }
    // Runs what "Export as Excel" runs.
    void exportWorkbook();

protected:
    QMenu* exportMenu() const { return exportMenu_; }
    // Shows the state's sections below the header; the annual return draws its own.
    virtual void showSections();
    QVBoxLayout* bodyLayout() const { return body_; }
    QString chooseFolder(const QString& title);
    void showMessage(const QString& text, bool failure);

private:
    // Shared with the worker computing it, which may outlive the screen.
    std::shared_ptr<ReturnScreenState> state_;
    FolderChooser chooseFolder_;
    QComboBox* periodChoice_ = nullptr;
    QComboBox* yearChoice_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLabel* periodDates_ = nullptr;
    QToolButton* export_ = nullptr;
    QPushButton* generateButton_ = nullptr;
    bool generating_ = false;
    QMenu* exportMenu_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QLabel* problems_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QVBoxLayout* body_ = nullptr;

    QWidget* buildHeader();
    void applyPeriod(int index);
    void showDates();
    void showResult();
    void setGenerating(bool generating);
};

}  // namespace qv
