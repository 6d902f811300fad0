/*
 * Turns an exception caught by the header's run template into a logged failure and the text shown
 * for it.
 */
#include "services/edocuments/EDocumentAttempt.h"

#include "base/AppLogger.h"

namespace qv {

std::string EDocumentAttempt::shownText(const std::string& error) {
    std::string text = error;
    const std::string prefix = "Exception: ";
    // Only the first occurrence is erased, wherever it stands: "Save: Exception: full" becomes
    // "Save: full".
    if (const auto at = text.find(prefix); at != std::string::npos) text.erase(at, prefix.size());
    return text;
}

EDocumentOutcome EDocumentAttempt::failed(const Texts& texts, const std::exception& error) {
    AppLogger::e(texts.logHeading, "EDocuments", error);
    return EDocumentOutcome::failed(shownText(error.what()));
}

}  // namespace qv
