/*
 * Turns a report key into the widget that shows it, trying the GST returns first, then the report
 * catalog, and falling back to a centred message.
 */
#include "app/reports/ReportScreens.h"

#include "app/navigation/ScreenRoutes.h"
#include "app/reports/ReportPane.h"
#include "services/reports/ReportCatalog.h"
#include "services/reports/ReportHub.h"

#include <QLabel>

namespace qv {

namespace {

QLabel* centred(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// Returns a widget without a parent, and never null; the caller has to give it one.
QWidget* ReportScreens::create(const std::string& key, const Company& company) {
    if (ReportHub::isGstReturn(key)) return gstReturn(key, company);
    if (std::optional<ReportDefinition> spec = ReportCatalog::spec(key)) return new ReportPane(std::move(*spec), company);
    return centred(QStringLiteral("Report not implemented."), "reportNotImplemented");
}

QWidget* ReportScreens::gstReturn(const std::string& key, const Company& company) {
    // A null result means the return has no screen. A key listed in the hub is then named as not
    // available yet, and another gets the general message.
    if (QWidget* screen = ScreenRoutes::makeReturnScreen(key, company)) return screen;
    for (const ReportHub::Entry& entry : ReportHub::entries()) {
        if (entry.key == key) {
            return centred(QString::fromStdString(entry.title) + QStringLiteral(" is not available yet."),
                           "gstReturnPending");
        }
    }
    return centred(QStringLiteral("Report not implemented."), "reportNotImplemented");
}

}  // namespace qv
