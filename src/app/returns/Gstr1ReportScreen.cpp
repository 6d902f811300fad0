/*
 * Adds a portal file to the shared return screen: the export menu gains a second entry that turns
 * the generated result into JSON text, shows it in a dialog and writes it to a chosen folder. The
 * text is made once per dialog, so what is saved is what was shown, and failures at either step
 * become messages.
 */
#include "app/returns/Gstr1ReportScreen.h"

#include "app/returns/ReturnMoney.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "services/returns/Gstr1PortalJson.h"
#include "services/returns/Gstr1ScreenState.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

Gstr1ReportScreen::Gstr1ReportScreen(const Company& company, QWidget* parent)
    : ReturnScreen(std::make_unique<Gstr1ScreenState>(company, Clock::now(), ReturnMoney::format), parent) {
    exportMenu()->addAction(QStringLiteral("GST JSON"), this, &Gstr1ReportScreen::showPortalJson);
}

// The cast holds because the constructor gives the base a Gstr1ScreenState and the base has no way
// to replace it.
Gstr1ScreenState& Gstr1ReportScreen::gstr1() { return static_cast<Gstr1ScreenState&>(state()); }

void Gstr1ReportScreen::showPortalJson() {
    if (!state().hasResult()) return;
    std::string file;
    try {
        file = gstr1().portalJson();
    } catch (const std::exception& error) {
        // Nothing is offered for saving when no file can be made.
        showMessage(QString::fromUtf8(error.what()), true);
        return;
    }
    const QString text = QString::fromStdString(file);
    AppLogger::i("Convert JSON output ===== " + file);
    QDialog dialog(this);
    // Points at a local, so it is valid only while exec() runs and is cleared straight after.
    dialog_ = &dialog;
    dialog.setWindowTitle(QStringLiteral("GST Portal JSON"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(text, &dialog);
    view->setReadOnly(true);
    view->setMinimumSize(600, 500);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    QPushButton* save = buttons->addButton(QStringLiteral("Save JSON"), QDialogButtonBox::ActionRole);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Save JSON has the action role, which does not close the dialog, so the file can be saved
    // again to another folder.
    connect(save, &QPushButton::clicked, this, [this, file] { saveJson(file); });
    layout->addWidget(buttons);
    dialog.exec();
    dialog_ = nullptr;
}

void Gstr1ReportScreen::saveJson(const std::string& file) {
    const QString folder = chooseFolder(QStringLiteral("Select folder to save GST Portal JSON"));
    if (folder.isEmpty()) return;
    try {
        Gstr1PortalJson::save(file, folder.toStdString(), gstr1().portalJsonFileName());
        showMessage(QStringLiteral("GST Portal JSON saved successfully"), false);
    } catch (const std::exception& error) {
        showMessage(QStringLiteral("Failed: ") + QString::fromUtf8(error.what()), true);
    }
}

}  // namespace qv
