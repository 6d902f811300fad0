#pragma once

#include "app/common/LabeledTextField.h"
#include "base/Decimal.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace qv {

// A company the signed-in user may open, as the login reply lists it.
struct CompanyChoice {
    QString companyId;
    QString companyName;
};

// The dialogs and feedback shared by every screen.
class Common {
public:
    static void showSnackBar(QWidget* anyWidgetInWindow, const QString& message, const QColor& colour);

    // "Yes" (or `yesText`) gives true; "No" (or `noText`), Esc and closing the dialog give false.
    static bool showConfirmDialog(QWidget* parent, const QString& title, const QString& message,
                                  const QString& yesText = QStringLiteral("Yes"),
                                  const QString& noText = QStringLiteral("No"));

    // The notice after a financial year was closed; it has no button and goes on a click outside.
    // Not awaited.
    static void showPopup(QWidget* parent);

    static LabeledTextField* textField(const QIcon& icon, const QString& label,
                                       LabeledTextField::Options options = {}, QWidget* parent = nullptr);

    // The category dialog of the item and expense screens; returns when the user closes it. New
    // names are appended to `names`.
    static void showCategoryDialog(QStringList& names, const QString& categoryType, const std::string& companyId,
                                   QWidget* parent, bool isExpense, const QString& title);

    // An item's stock as rich text (see StockText).
    static QString buildStockTextSpan(const Decimal& quantity, const QString& baseUnit, int packSize,
                                      const QString& packUnit);

    // The chosen company's id; nothing when the user dismissed the picker (Esc).
    static std::optional<QString> showCompanyPicker(QWidget* parent, const std::vector<CompanyChoice>& companies);
};

}  // namespace qv
