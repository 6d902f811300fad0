/*
 * Picks a field's rule from the words in its label and answers with the first message that
 * applies, or an empty string.
 */
#include "app/common/FieldValidator.h"

#include "domain/Validation.h"

namespace qv {

QString FieldValidator::defaultCheck(const QString& label, const QString& value) {
    const bool isGstin = label.contains(QStringLiteral("GSTIN"));
    if (!value.trimmed().isEmpty()) {
        // The format goes first, so the check below only sees well-formed numbers.
        if (isGstin && !Validation::isValidGSTFormat(value.toStdString())) return QStringLiteral("Invalid GSTIN");
        if (isGstin) {
            if (const auto checkError = Validation::gstinCheckError(value.toStdString()))
                return QString::fromStdString(*checkError);
        }
        if (label == QStringLiteral("Pincode") && !Validation::isPincode(value.toStdString()))
            return QStringLiteral("Pincode must be 6 digits");
        return {};
    }
    // Only blank text gets here: an empty "Pincode" is mandatory, an empty "Party GSTIN" is not.
    if (isGstin || label.contains(QStringLiteral("Description"))) return {};
    return QStringLiteral("Mandatory Field");
}

FieldCheck FieldValidator::forLabel(const QString& label) {
    return [label](const QString& value) { return defaultCheck(label, value); };
}

}  // namespace qv
