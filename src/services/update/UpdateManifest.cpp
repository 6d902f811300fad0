/*
 * Turns parsed JSON into a manifest, strict about the version and the address but lenient about
 * the rest: an optional field of the wrong type counts as absent and does not spoil the manifest.
 */
#include "services/update/UpdateManifest.h"

namespace qv {

namespace {

// A version given as the number 2.1 becomes "2.1", but the number 1.10 becomes "1.1", so versions
// with trailing zeros need to be JSON strings.
std::string updateManifestText(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::optional<std::string> updateManifestOptionalText(const Json& m, const char* key) {
    const auto found = m.find(key);
    if (found == m.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

std::optional<UpdateManifest> UpdateManifest::fromJson(const Json& m) {
    if (!m.is_object()) return std::nullopt;
    const auto version = m.find("version");
    const auto url = m.find("url");
    if (version == m.end() || version->is_null() || url == m.end() || !url->is_string()) return std::nullopt;
    UpdateManifest manifest;
    manifest.version = updateManifestText(*version);
    manifest.url = url->get<std::string>();
    const auto mandatory = m.find("mandatory");
    manifest.mandatory = mandatory != m.end() && mandatory->is_boolean() && mandatory->get<bool>();
    manifest.releaseNotes = updateManifestOptionalText(m, "release_notes");
    manifest.sha256 = updateManifestOptionalText(m, "sha256");
    return manifest;
}

}  // namespace qv
