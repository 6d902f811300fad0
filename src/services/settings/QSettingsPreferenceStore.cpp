/*
 * Keeps preferences in an INI file through QSettings. Getters fetch the raw value with read and
 * then check its kind by parsing the text; setters go through write, which saves to disk before it
 * returns, so a failed save reaches the caller that made the change. read, write and remove take
 * the mutex themselves, and commit relies on them holding it.
 */
#include "services/settings/QSettingsPreferenceStore.h"

#include "base/AppError.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QVariant>

namespace qv {

namespace {

QString qKey(const std::string& key) {
    return QString::fromStdString(key);
}

// Returns the error so that callers write the throw themselves, which lets the compiler see that
// their path ends there.
AppError wrongKind(const std::string& key, const char* kind) {
    return AppError("Preference " + key + " is not " + kind);
}

}  // namespace

QSettingsPreferenceStore::QSettingsPreferenceStore(const std::filesystem::path& iniFile)
    : settings_(std::make_unique<QSettings>(QString::fromStdString(iniFile.string()),
                                            QSettings::IniFormat)) {}

// Defined here because unique_ptr can delete a QSettings only where that type is complete.
QSettingsPreferenceStore::~QSettingsPreferenceStore() = default;

std::filesystem::path QSettingsPreferenceStore::defaultFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return std::filesystem::path(folder.toStdString()) / "preferences.ini";
}

// QSettings answers an absent key with an invalid QVariant, which becomes nullopt. The value is a
// copy, so callers parse it after the lock is released.
std::optional<QVariant> QSettingsPreferenceStore::read(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const QVariant value = settings_->value(qKey(key));
    if (!value.isValid()) return std::nullopt;
    return value;
}

void QSettingsPreferenceStore::write(const std::string& key, const QVariant& value) {
    std::lock_guard lock(mutex_);
    settings_->setValue(qKey(key), value);
    commit();
}

void QSettingsPreferenceStore::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    settings_->remove(qKey(key));
    commit();
}

// Caller holds the mutex.
void QSettingsPreferenceStore::commit() {
    // setValue and remove report no error of their own. The status says whether saving worked only
    // once sync has tried to write the file.
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw AppError("Could not save preferences to " + settings_->fileName().toStdString());
}

// The INI file keeps no value kinds: every scalar reads back as text, so kinds are checked
// by parsing what was written (QSettings writes booleans as "true"/"false").
std::optional<std::string> QSettingsPreferenceStore::getString(const std::string& key) const {
    // Numbers and booleans pass as their text: 42 stored by setInt comes back as "42", where
    // MemoryPreferenceStore would throw.
    const auto value = read(key);
    if (!value) return std::nullopt;
    // QSettings reads an unquoted value with commas, such as one typed into the file by hand, as a
    // list.
    if (value->typeId() == QMetaType::QStringList) throw wrongKind(key, "a text");
    return value->toString().toStdString();
}

void QSettingsPreferenceStore::setString(const std::string& key, const std::string& value) {
    write(key, QString::fromStdString(value));
}

// Only the exact lower-case words count; "1" or "TRUE" throws instead of being read as a boolean.
std::optional<bool> QSettingsPreferenceStore::getBool(const std::string& key) const {
    const auto value = read(key);
    if (!value) return std::nullopt;
    const QString text = value->toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    throw wrongKind(key, "a boolean");
}

void QSettingsPreferenceStore::setBool(const std::string& key, bool value) {
    write(key, value);
}

std::optional<std::int64_t> QSettingsPreferenceStore::getInt(const std::string& key) const {
    const auto value = read(key);
    if (!value) return std::nullopt;
    bool ok = false;
    // ok turns false for text such as "12x" and for numbers beyond 64 bits, so neither comes back
    // as a wrong number.
    const qlonglong number = value->toString().toLongLong(&ok);
    if (!ok) throw wrongKind(key, "an integer");
    return static_cast<std::int64_t>(number);
}

// std::int64_t may be long, a different type from qlonglong even at the same size, so the cast
// picks the integer type Qt itself uses.
void QSettingsPreferenceStore::setInt(const std::string& key, std::int64_t value) {
    write(key, QVariant::fromValue(static_cast<qlonglong>(value)));
}

}  // namespace qv
