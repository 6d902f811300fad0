#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

namespace qv {

// How an e-document action ended, for the screen to tell the user: the message and its colour
// (green success, orange time-out, red failure) and, for a generation, the row it stored.
struct EDocumentOutcome {
    enum class Tone { Success, TimedOut, Failed };

    Tone tone = Tone::Failed;
    std::string message;
    std::optional<Json> row{};

    bool ok() const { return tone == Tone::Success; }
    static EDocumentOutcome success(std::string message, std::optional<Json> row = std::nullopt) {
        return {Tone::Success, std::move(message), std::move(row)};
    }
    static EDocumentOutcome timedOut(std::string message) { return {Tone::TimedOut, std::move(message)}; }
    static EDocumentOutcome failed(std::string message) { return {Tone::Failed, std::move(message)}; }
};

}  // namespace qv
