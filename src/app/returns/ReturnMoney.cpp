/*
 * Formats paise through the shared ConfigService, following its currency settings.
 */
#include "app/returns/ReturnMoney.h"

#include "services/settings/ConfigService.h"

namespace qv {

std::string ReturnMoney::format(std::int64_t paise) { return ConfigService::instance().addCurrency(paise); }

}  // namespace qv
