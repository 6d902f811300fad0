#pragma once

#include "app/company/CompanyForm.h"
#include "app/navigation/GuardedDialog.h"
#include "domain/Company.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace qv {

class BusyButton;
class LabeledTextField;

// Creates a company through the server ("Add Business") or edits the selected one ("Business
// Profile"), with its logo and signature; in edit mode it also closes the current financial year.
class CompanyDialog : public GuardedDialog {
    Q_OBJECT
public:
    enum class Mode { Create, Edit };
    // Asks the user for an image file; an empty answer means the user cancelled.
    using ImagePicker = std::function<QString(QWidget* parent, const QString& title)>;

    // `afterSave` runs on the UI thread after a successful save, before the dialog closes (the
    // main window reloads its companies there).
    CompanyDialog(Mode mode, std::optional<Company> company, std::function<void()> afterSave,
                  QWidget* parent = nullptr);

    // Tests replace the platform's file dialog; an empty picker restores it.
    static void setImagePicker(ImagePicker picker);

    LabeledTextField* field(const QString& label) const;
    QLineEdit* stateField() const { return stateEdit_; }

private:
    Mode mode_;
    std::optional<Company> company_;
    std::function<void()> afterSave_;
    QString chosenState_;
    QString logoFile_;
    QString signatureFile_;
    std::vector<LabeledTextField*> fields_;
    QLineEdit* stateEdit_ = nullptr;
    QLabel* logoCard_ = nullptr;
    QLabel* signatureCard_ = nullptr;
    BusyButton* saveButton_ = nullptr;

    QWidget* imageBlock(const QString& title, const QString& buttonText, QLabel*& card, QString& file, bool alignRight);
    void pickImage(const QString& title, QLabel* card, QString& file);
    static void showImage(QLabel* card, const QString& file, const QString& placeholder);
    QWidget* buildStatePicker();
    CompanyFormValues values() const;
    void save();
    void closeFinancialYear();
};

}  // namespace qv
