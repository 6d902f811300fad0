/*
 * Decides whether to offer an update now and words the prompt, keeping no state: the caller passes
 * in the last prompt time.
 */
#include "app/update/UpdatePromptPolicy.h"

#include <cmath>

namespace qv {

bool UpdatePromptPolicy::shouldPrompt(bool manual, bool mandatory, std::optional<std::int64_t> lastPrompt,
                                      std::int64_t now) {
    if (manual || mandatory || !lastPrompt) return true;
    // A prompt exactly kCooldownMs after the last one is already allowed.
    return now - *lastPrompt >= kCooldownMs;
}

std::string UpdatePromptPolicy::title(const UpdateManifest& manifest) {
    return "Update Available (" + manifest.version + ")";
}

std::string UpdatePromptPolicy::body(const UpdateManifest& manifest) {
    return manifest.releaseNotes ? *manifest.releaseNotes : "New update available";
}

std::string UpdatePromptPolicy::progressText(double progress) {
    // Rounds to the nearest whole percent: 0.426 becomes "43% downloaded".
    return std::to_string(long(std::lround(progress * 100))) + "% downloaded";
}

}  // namespace qv
