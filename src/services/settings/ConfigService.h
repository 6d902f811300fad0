#pragma once

#include "domain/ConfigModel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

// The selected company's settings, held in memory so screens and PDF writers read them without
// touching the database. Loaded at start and on every company switch; until the first load every
// reader gets its default. Listeners are told after each load and each change.
class ConfigService {
public:
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    // The one instance of the process.
    static ConfigService& instance();

    // The categories in the order they are loaded.
    static const std::vector<std::string>& categories();

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

    // Replaces the cache with the company's rows and tells the listeners. A failing query leaves
    // the cache partly filled and tells nobody.
    void loadAllConfigs(const std::string& companyId);

    // The cached value, an empty one included; `defaultValue` when the key or its value is absent.
    std::string getValue(const std::string& key, const std::string& defaultValue = "") const;
    // True only for the exact text "true".
    bool getBool(const std::string& key) const;
    // Stores the value of a key the cache holds, then updates the cache and tells the listeners; a
    // key the company has no row for is ignored. A failed write keeps the cached entry.
    void setValue(const std::string& key, const std::string& value, const std::string& companyId);

    // The cached entries of a category in sort order (empty for an unknown one).
    std::vector<ConfigModel> configsOf(const std::string& category) const;

    // The accent colour as 0xAARRGGBB: the colour named by ui_theme_color, teal for an unknown name.
    std::uint32_t uiColor() const;
    // The date pattern for display.
    std::string formatter() const;
    std::string desktopId() const;
    // The symbol of the configured currency.
    std::string getCurrency() const;
    // The symbol of a currency name: "₹" for a name it does not know, nothing for "None".
    static std::string getCurrency(const std::string& currencyName);

    // "₹1,23,456.78" with the configured symbol and side; an absent amount shows as zero.
    std::string addCurrency(std::optional<std::int64_t> paise) const;
    std::string formatCurrencySymbolOne(std::int64_t paise) const;
    // A rupee text ("-1234.5") in Indian grouping with two decimals and the configured symbol.
    // Throws AppError when the text is not a decimal number.
    std::string formatCurrencyStr(const std::string& rupees) const;

private:
    ConfigService() = default;

    mutable std::mutex mutex_;
    std::map<std::string, std::vector<ConfigModel>> byCategory_;
    std::unordered_map<std::string, ConfigModel> byKey_;
    std::map<ListenerId, Listener> listeners_;
    ListenerId nextListenerId_ = 1;

    std::optional<ConfigModel> entry(const std::string& key) const;
    void notifyListeners();
};

}  // namespace qv
