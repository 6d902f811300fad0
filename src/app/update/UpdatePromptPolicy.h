#pragma once

#include "services/update/UpdateManifest.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// When an offered update is put to the user, and in what words.
class UpdatePromptPolicy {
public:
    static constexpr std::int64_t kCooldownMs = 86'400'000;  // one day between automatic prompts
    static constexpr const char* kLastPromptKey = "last_update_prompt";
    static constexpr const char* kUpToDate = "App is up to date";
    static constexpr const char* kCheckFailed = "Update check failed";
    static constexpr const char* kDownloadFailed = "Update failed. Please try again.";

    // A manual check or a mandatory update always asks; an automatic one waits a day after the
    // last prompt.
    static bool shouldPrompt(bool manual, bool mandatory, std::optional<std::int64_t> lastPrompt, std::int64_t now);
    static std::string title(const UpdateManifest& manifest);
    static std::string body(const UpdateManifest& manifest);
    // The progress line: "42% downloaded".
    static std::string progressText(double progress);
};

}  // namespace qv
