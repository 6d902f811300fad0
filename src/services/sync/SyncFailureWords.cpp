/*
 * Turns a caught exception into one sentence for the screen by testing its dynamic type: database,
 * server and network errors get fixed wording, an AppError of another kind keeps its own text, and
 * anything else gets a general sentence.
 */
#include "services/sync/SyncFailureWords.h"

#include "base/AppError.h"
#include "db/DbError.h"
#include "services/clients/NetworkError.h"
#include "services/clients/ServerStatusError.h"

namespace qv {

namespace {

std::string serverStatusWords(int status) {
    if (status == 401 || status == 403) return "The server did not accept this sign-in; sign in again";
    if (status == 413) return "The changes are too large for the server to take at once";
    // Codes not matched by now, such as 404 or 409, fall through and show their number; 503 reads
    // as busy.
    if (status == 408 || status == 429 || status >= 500) return "The server is busy or unavailable; try again later";
    return "The server refused the changes (status " + std::to_string(status) + ")";
}

std::string databaseWords(const DbError& error) {
    if (error.isBusy()) {
        return "The data on this computer is in use by another run; try again in a moment";
    }
    return "The data on this computer could not be read or written";
}

}  // namespace

std::string SyncFailureWords::of(const std::exception& error) {
    if (const auto* database = dynamic_cast<const DbError*>(&error)) return databaseWords(*database);
    if (const auto* server = dynamic_cast<const ServerStatusError*>(&error)) return serverStatusWords(server->status());
    if (const auto* network = dynamic_cast<const NetworkError*>(&error)) return NetworkError::inWords(network->timedOut());
    // Stays after the specific kinds: tested earlier, it would show the raw what() of any that
    // derive from AppError.
    if (dynamic_cast<const AppError*>(&error) != nullptr) return error.what();
    return "Something went wrong; the log has the details";
}

}  // namespace qv
