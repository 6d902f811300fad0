#pragma once

#include "services/documents/EditorOutcome.h"

#include <variant>

namespace qv {

// The one-call form of an editor action: the UI-thread start (a refusal, or the snapshot the job
// needs), the job and the UI-thread finish, all on the calling thread.
class EditorSteps {
public:
    template <class Snapshot, class Job, class Finish>
    static EditorOutcome runHere(const std::variant<EditorOutcome, Snapshot>& begun, Job&& job, Finish&& finish) {
        if (const auto* refusal = std::get_if<EditorOutcome>(&begun)) return *refusal;
        return finish(job(std::get<Snapshot>(begun)));
    }
};

}  // namespace qv
