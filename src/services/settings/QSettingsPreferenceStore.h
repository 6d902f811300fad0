#pragma once

#include "services/settings/PreferenceStore.h"

#include <filesystem>
#include <memory>
#include <mutex>

class QSettings;
class QVariant;

namespace qv {

// The desktop's preference store: an INI file, written through at every change so that a
// crash loses nothing and a write failure reaches the caller.
class QSettingsPreferenceStore : public PreferenceStore {
public:
    explicit QSettingsPreferenceStore(const std::filesystem::path& iniFile);
    ~QSettingsPreferenceStore() override;

    // `<application config folder>/preferences.ini`.
    static std::filesystem::path defaultFile();

    std::optional<std::string> getString(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;
    std::optional<bool> getBool(const std::string& key) const override;
    void setBool(const std::string& key, bool value) override;
    std::optional<std::int64_t> getInt(const std::string& key) const override;
    void setInt(const std::string& key, std::int64_t value) override;
    void remove(const std::string& key) override;

private:
    std::optional<QVariant> read(const std::string& key) const;
    void write(const std::string& key, const QVariant& value);
    void commit();

    mutable std::mutex mutex_;
    std::unique_ptr<QSettings> settings_;
};

}  // namespace qv
