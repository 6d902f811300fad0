/*
 * Creates an account on the server and prepares this machine for it. The order carries the
 * meaning: the request is sent, the reply is parsed and its server time checked, the organisation
 * is stored locally, and only then is the first company's pull cursor set. An exception at one
 * step stops the later ones and reaches the caller.
 */
#include "services/clients/SignupApi.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/DeviceContext.h"
#include "db/masters/UserRepo.h"
#include "services/clients/ServerCall.h"
#include "services/settings/SyncState.h"

namespace qv {

namespace {

constexpr const char* kSignupApiCaller = "SignupApi";

std::int64_t serverTimeOf(const Json& reply) {
    const auto found = reply.find("server_time");
    // Text such as "1700000000" or a fraction is refused rather than converted, since the value
    // becomes a sync cursor.
    if (found == reply.end() || !found->is_number_integer()) {
        throw AppError("Invalid signup reply: 'server_time' must be an integer");
    }
    return found->get<std::int64_t>();
}

std::string firstCompanyId(const SignupResponse& response) {
    // This test must come first: front() on an empty list is undefined.
    if (response.companies.empty()) throw AppError("Signup reply holds no company");
    const auto id = response.companies.front().find("company_id");
    if (id == response.companies.front().end() || !id->is_string()) {
        throw AppError("Invalid signup reply: 'company_id' must be text");
    }
    return id->get<std::string>();
}

}  // namespace

SignupApi& SignupApi::instance() {
    static SignupApi api;
    return api;
}

SignupResponse SignupApi::signUpAccount(const std::string& email, const std::string& mobile,
                                        const std::string& name, const std::string& password) {
    // The email is not tested here, so an account can be requested without one; it is then sent as
    // empty text.
    if (name.empty() || mobile.empty() || password.empty()) throw AppError("Missing required fields");

    Json body = Json::object();
    body["name"] = name;
    body["mobile"] = mobile;
    body["email"] = email;
    body["password"] = password;
    body["deviceId"] = DeviceContext::deviceId();

    // Sign-up expects 201, so even a 200 is raised as a failure. No token is sent with the
    // request.
    const Json reply = ServerCall::postForJson({.path = "user/signup", .expectedStatus = 201, .withToken = false, .timeout = ServerCall::userWaitTimeout},
                                               body, ServerCall::withStatusAndBody("Signup failed "));
    SignupResponse response = SignupResponse::fromJson(reply);
    // Read before anything is stored, so a reply without a usable server time fails while the
    // local database is still untouched by this call.
    const std::int64_t serverTime = serverTimeOf(reply);

    // A failure here is raised: a half-set-up machine must not look signed up, nor skip the
    // first full download because its cursors were set.
    UserRepo::setupOrganization(response);

    // Only the first company in the reply gets a cursor here.
    const std::string companyId = firstCompanyId(response);
    AppLogger::i("COMPNAYID ======= " + companyId, kSignupApiCaller);
    // Only the pull cursor: nothing was pushed yet, so the company shows as never backed up.
    SyncState::setLastPulledAt(companyId, serverTime);
    return response;
}

}  // namespace qv
