#pragma once

#include "services/clients/NetworkError.h"
#include "services/edocuments/EDocumentOutcome.h"

#include <exception>

namespace qv {

// Runs one e-document operation and turns whatever it throws into the outcome the user is told:
// a request given up at the time limit is the operation's own time-out text (when it has one),
// anything else is logged under the operation's heading and shown as its text.
class EDocumentAttempt {
public:
    struct Texts {
        const char* logHeading;        // "IRN Generation Failed:"
        const char* timedOut = nullptr;  // "IRN request timed out."; none: shown like any failure
    };

    template <typename Work>
    static EDocumentOutcome run(const Texts& texts, Work work) {
        try {
            return work();
        } catch (const NetworkError& error) {
            if (error.timedOut() && texts.timedOut) return EDocumentOutcome::timedOut(texts.timedOut);
            return failed(texts, error);
        } catch (const std::exception& error) {
            return failed(texts, error);
        }
    }

    // "Exception: " is how some errors introduce themselves; the user reads only what follows.
    static std::string shownText(const std::string& error);

private:
    static EDocumentOutcome failed(const Texts& texts, const std::exception& error);
};

}  // namespace qv
