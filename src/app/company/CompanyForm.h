#pragma once

#include "base/Json.h"
#include "domain/Company.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>

namespace qv {

// The company dialog's values and rules, apart from its widgets.
struct CompanyFormValues {
    QString name;
    QString gstin;
    QString mobile;
    QString email;
    QString address;
    QString pincode;
    QString description;
    QString state;  // the label last chosen in the state picker
    std::optional<std::string> logoPath;       // the copy stored by this save
    std::optional<std::string> signaturePath;  // likewise

    static CompanyFormValues from(const Company& company);
};

class CompanyForm {
public:
    static QString nameError(const QString& text);
    // The shared GSTIN check, then "GSTIN does not match the state" when it names another state
    // than the chosen one.
    static QString gstinError(const QString& gstin, const QString& state);
    // The state label a well-formed GSTIN names; empty otherwise.
    static QString stateOfGstin(const QString& gstin);

    // The state labels offered for the typed text (nothing for an empty text).
    static QStringList stateOffers(const QString& typed);

    // What the server is asked to create, every text trimmed.
    static Json createDetails(const CompanyFormValues& values);
    // The edit of a stored company; without a new image path the stored one stays.
    static Company::Changes changes(const CompanyFormValues& values);

    // Decodes the picked image and stores it as a real PNG named `fileName` in `folder`; fails
    // with "Invalid image" when the file is no image.
    static std::string saveImageToApp(const std::filesystem::path& source, const std::filesystem::path& folder,
                                      const std::string& fileName);
};

}  // namespace qv
