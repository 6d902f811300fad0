/*
 * Turns a company record into editable text, checks that text, and turns it back into a creation
 * request or a set of changes. Absent values become empty text on the way in, and text is trimmed
 * on the way out. The class keeps no state of its own, so each result depends on the arguments and
 * the shared validators. Images take a separate route: saveImageToApp returns the path of the
 * stored copy, which is the kind of value logoPath and signaturePath carry.
 */
#include "app/company/CompanyForm.h"

#include "app/common/FieldValidator.h"
#include "base/AppError.h"
#include "domain/StateCode.h"
#include "domain/Validation.h"

#include <QImage>

namespace qv {

namespace {
QString companyFormText(const std::optional<std::string>& value) {
    return QString::fromStdString(value.value_or(""));
}
std::string companyFormTrim(const QString& text) { return text.trimmed().toStdString(); }
}  // namespace

// logoPath and signaturePath stay unset even when the company has images, because a set path
// stands for a copy stored by the current save.
CompanyFormValues CompanyFormValues::from(const Company& company) {
    CompanyFormValues values;
    values.name = QString::fromStdString(company.companyName);
    values.gstin = companyFormText(company.gstin);
    values.mobile = companyFormText(company.mobile);
    values.email = companyFormText(company.email);
    values.address = companyFormText(company.companyAddress);
    values.pincode = companyFormText(company.pincode);
    values.description = companyFormText(company.companyDesc);
    values.state = companyFormText(company.companyState);
    return values;
}

QString CompanyForm::nameError(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Field cannot be empty");
    // Length is measured after trimming, as the name is stored: " ab " counts as 2 and fails.
    if (text.trimmed().size() < 3) return QStringLiteral("Minimum 3 characters required");
    return {};
}

QString CompanyForm::gstinError(const QString& gstin, const QString& state) {
    const QString formatError = FieldValidator::defaultCheck(QStringLiteral("GSTIN (Optional)"), gstin);
    if (!formatError.isEmpty()) return formatError;
    // Reached only when the format check passed, so a malformed GSTIN gets the format message and
    // not a state mismatch.
    const std::optional<std::string> mismatch = Validation::gstinStateMismatch(gstin.toStdString(), state.toStdString());
    return mismatch ? QString::fromStdString(*mismatch) : QString();
}

QString CompanyForm::stateOfGstin(const QString& gstin) {
    return QString::fromStdString(Validation::stateOfGstin(gstin.toStdString()).value_or(""));
}

QStringList CompanyForm::stateOffers(const QString& typed) {
    QStringList offers;
    // Every label contains the empty text, so without this return an empty field would offer all
    // states.
    if (typed.isEmpty()) return offers;
    const QString wanted = typed.toLower();
    for (const StateCode& state : StateCode::values()) {
        const QString label = QString::fromUtf8(state.label().data(), static_cast<qsizetype>(state.label().size()));
        if (label.toLower().contains(wanted)) offers << label;
    }
    return offers;
}

Json CompanyForm::createDetails(const CompanyFormValues& values) {
    Json details = Json::object();
    details["company_name"] = companyFormTrim(values.name);
    details["gstin"] = companyFormTrim(values.gstin);
    details["company_address"] = companyFormTrim(values.address);
    details["company_state"] = companyFormTrim(values.state);
    details["pincode"] = companyFormTrim(values.pincode);
    details["company_desc"] = companyFormTrim(values.description);
    details["mobile"] = companyFormTrim(values.mobile);
    details["email"] = companyFormTrim(values.email);
    // A missing path is sent as null, while a blank text field is sent as an empty string; no key
    // is left out.
    details["logo_path"] = values.logoPath ? Json(*values.logoPath) : Json(nullptr);
    details["signature_path"] = values.signaturePath ? Json(*values.signaturePath) : Json(nullptr);
    return details;
}

Company::Changes CompanyForm::changes(const CompanyFormValues& values) {
    Company::Changes changes;
    changes.companyName = companyFormTrim(values.name);
    changes.gstin = companyFormTrim(values.gstin);
    changes.companyAddress = companyFormTrim(values.address);
    changes.companyState = companyFormTrim(values.state);
    changes.pincode = companyFormTrim(values.pincode);
    changes.companyDesc = companyFormTrim(values.description);
    changes.mobile = companyFormTrim(values.mobile);
    changes.email = companyFormTrim(values.email);
    changes.logoPath = values.logoPath;
    changes.signaturePath = values.signaturePath;
    return changes;
}

std::string CompanyForm::saveImageToApp(const std::filesystem::path& source, const std::filesystem::path& folder,
                                        const std::string& fileName) {
    const QImage image(QString::fromStdString(source.string()));
    // Checked before the folder is created, so an unreadable image leaves nothing on disk.
    if (image.isNull()) throw AppError("Invalid image");
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = folder / fileName;
    // The format is named explicitly, so the content is PNG whatever extension fileName has.
    if (!image.save(QString::fromStdString(target.string()), "PNG")) {
        throw AppError("Could not write " + target.string());
    }
    return target.string();
}

}  // namespace qv
