#include "app/common/ManualRunState.h"

#include <QDateTime>
#include <QLocale>

namespace qv {

bool ManualRunState::tryStart() {
    if (busy_) return false;
    busy_ = true;
    return true;
}

std::string ManualRunState::failureMessage(const std::string& reason) const {
    return reason.empty() ? std::string(texts_.failure) : std::string(texts_.failure) + ": " + reason;
}

std::string ManualRunState::formatStamp(std::optional<std::int64_t> ms) {
    if (!ms || *ms == 0) return "Never";
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(*ms), QStringLiteral("dd MMM yyyy, hh:mm AP")).toStdString();
}

}  // namespace qv
