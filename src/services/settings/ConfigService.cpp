/*
 * Keeps a company's settings in memory and formats money by them. loadAllConfigs fills the maps
 * from ConfigRepo, the getters read them, and setValue writes to the database, then to memory, and
 * tells the listeners. The mutex guards the maps and the listeners; it is not held during database
 * calls or while listeners run, since those call back into this class.
 */
#include "services/settings/ConfigService.h"

#include "base/Decimal.h"
#include "db/masters/ConfigRepo.h"
#include "domain/CommonUtil.h"
#include "domain/Constant.h"

#include <array>
#include <utility>

namespace qv {

namespace {

const char* const kDefaultColorName = "Teal";

// "12,34,567": the last three digits together, the digits before them in pairs.
std::string groupIndian(const std::string& digits) {
    // Takes bare digits without a sign; up to three need no comma.
    if (digits.size() <= 3) return digits;
    std::string head = digits.substr(0, digits.size() - 3);
    std::string out;
    for (std::size_t i = 0; i < head.size(); ++i) {
        // A comma goes where an even number of head digits is left. "1234567" has the head "1234"
        // and gives "12,34,567"; i > 0 prevents a leading comma.
        if (i > 0 && (head.size() - i) % 2 == 0) out += ',';
        out += head[i];
    }
    return out + ',' + digits.substr(digits.size() - 3);
}

// The amount with two decimals in Indian grouping, "-" in front of a negative one.
std::string formatIndianNumber(const std::string& rupees) {
    // Halves go to the even digit: 2.345 becomes 2.34 and 2.355 becomes 2.36. Text that is no
    // number throws.
    Decimal amount = Decimal::parseOrThrow(rupees).rounded(2, RoundingMode::HalfEven);
    // Already rounded to two decimals, so the product is whole and the conversion drops nothing.
    std::int64_t hundredths = (amount * Decimal::fromInt(100)).toInt64();
    // Negated as unsigned, since the lowest int64 has no positive counterpart.
    std::uint64_t magnitude = hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths)
                                             : static_cast<std::uint64_t>(hundredths);
    std::uint64_t fraction = magnitude % 100;
    // The sign is taken after rounding, so -0.004 shows as "0.00".
    std::string out = hundredths < 0 ? "-" : "";
    out += groupIndian(std::to_string(magnitude / 100));
    out += '.';
    out += static_cast<char>('0' + fraction / 10);
    out += static_cast<char>('0' + fraction % 10);
    return out;
}

}  // namespace

ConfigService& ConfigService::instance() {
    static ConfigService service;
    return service;
}

// The categories loadAllConfigs reads; one missing here is not loaded by it.
const std::vector<std::string>& ConfigService::categories() {
    static const std::vector<std::string> list = {"invoice", "quotation", "order", "note", "dc",
                                                  "party",   "item",      "tax",   "backup", "company",
                                                  "user",    "ui",        "notifications", "device"};
    return list;
}

ConfigService::ListenerId ConfigService::addListener(Listener listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    ListenerId id = nextListenerId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

// An unknown id is ignored. A round of notifyListeners that has already copied the list still
// calls the removed listener.
void ConfigService::removeListener(ListenerId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.erase(id);
}

void ConfigService::notifyListeners() {
    // Working on a copy also lets a listener add or remove listeners during the round.
    std::vector<Listener> toCall;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [id, listener] : listeners_) toCall.push_back(listener);
    }
    // Called without the lock: listeners read the settings back.
    for (const Listener& listener : toCall) listener();
}

void ConfigService::loadAllConfigs(const std::string& companyId) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared first so that no entry of the company loaded before remains. Until the loop
        // ends, readers may get defaults for categories not yet read.
        byCategory_.clear();
        byKey_.clear();
    }
    for (const std::string& category : categories()) {
        std::vector<ConfigModel> configs = ConfigRepo::getConfigByCategory(category, companyId);
        std::lock_guard<std::mutex> lock(mutex_);
        // Must come before the move below, which empties configs.
        for (const ConfigModel& config : configs) byKey_.insert_or_assign(config.key, config);
        byCategory_[category] = std::move(configs);
    }
    notifyListeners();
}

std::optional<ConfigModel> ConfigService::entry(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = byKey_.find(key);
    if (found == byKey_.end()) return std::nullopt;
    return found->second;
}

std::string ConfigService::getValue(const std::string& key, const std::string& defaultValue) const {
    std::optional<ConfigModel> config = entry(key);
    // The default covers both an unknown key and an entry without a value.
    if (config && config->value) return *config->value;
    return defaultValue;
}

// Only the exact text "true" counts; "TRUE" or "1" is false.
bool ConfigService::getBool(const std::string& key) const { return getValue(key) == "true"; }

void ConfigService::setValue(const std::string& key, const std::string& value, const std::string& companyId) {
    std::optional<ConfigModel> config = entry(key);
    // A key that is not loaded is ignored: nothing is written and no listener is called.
    if (!config) return;
    // The database comes first, so if it throws, memory keeps the old value.
    ConfigRepo::updateValue(key, value, companyId);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        byKey_.insert_or_assign(key, config->update(value));
    }
    notifyListeners();
}

// A copy of the entries as loadAllConfigs stored them; an unknown category gives an empty list.
std::vector<ConfigModel> ConfigService::configsOf(const std::string& category) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = byCategory_.find(category);
    return found == byCategory_.end() ? std::vector<ConfigModel>{} : found->second;
}

std::uint32_t ConfigService::uiColor() const {
    std::string name = getValue("ui_theme_color", kDefaultColorName);
    // Remembered in the same pass as the fallback for an unknown colour name; stays 0 if the map
    // has no Teal.
    std::uint32_t teal = 0;
    for (const auto& [colorName, color] : Constant::colorMap()) {
        if (colorName == name) return color;
        if (colorName == kDefaultColorName) teal = color;
    }
    return teal;
}

std::string ConfigService::formatter() const { return getValue("ui_date_format", "yyyy-MM-dd"); }

std::string ConfigService::desktopId() const { return getValue("device_desktopId", ""); }

std::string ConfigService::getCurrency() const { return getCurrency(getValue("ui_currency_symbol", "Indian Rupee")); }

std::string ConfigService::getCurrency(const std::string& currencyName) {
    static const std::array<std::pair<const char*, const char*>, 9> symbols = {{
        {"Indian Rupee", "₹"},
        {"American Dollar", "$"},
        {"Euro", "€"},
        {"Japan Yen", "¥"},
        {"China Yuan", "¥"},
        {"UK Pound", "£"},
        {"Russia Rubel", "₽"},
        {"Bangaladesh Taka", "৳"},
        {"None", ""},
    }};
    for (const auto& [name, symbol] : symbols) {
        if (currencyName == name) return symbol;
    }
    // Any name outside the table gets the rupee sign.
    return "₹";
}

std::string ConfigService::addCurrency(std::optional<std::int64_t> paise) const {
    return formatCurrencyStr(CommonUtil::paiseToRupees(paise));
}

std::string ConfigService::formatCurrencySymbolOne(std::int64_t paise) const {
    return formatCurrencyStr(CommonUtil::paiseToRupees(paise));
}

std::string ConfigService::formatCurrencyStr(const std::string& rupees) const {
    // This default is a symbol and not a name in the table, so getCurrency falls through to its
    // own "₹".
    std::string name = getValue("ui_currency_symbol", "₹");
    std::string symbol = getCurrency(name);
    std::string position = getValue("ui_currency_symbol_position", "Before");
    std::string number = formatIndianNumber(rupees);
    if (name == "None") return number;
    // Any position other than "After" puts the symbol first, ahead of a minus sign too:
    // "₹-1,234.50".
    if (position == "After") return number + symbol;
    return symbol + number;
}

}  // namespace qv
