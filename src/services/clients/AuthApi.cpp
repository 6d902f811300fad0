/*
 * Sends the two steps of a password reset as JSON posts without a token, each with its own failure
 * wording; the code the person gets after the first step is passed to the second as `otp`.
 */
#include "services/clients/AuthApi.h"

#include "base/AppError.h"
#include "services/clients/ServerCall.h"

namespace qv {

AuthApi& AuthApi::instance() {
    static AuthApi api;
    return api;
}

std::string AuthApi::forgotPassword(const std::string& email) {
    if (email.empty()) throw AppError("Missing required fields");
    return ServerCall::post({.path = "auth/forgot-password", .withToken = false, .timeout = ServerCall::userWaitTimeout}, Json{{"email", email}},
                            ServerCall::withStatusAndBody("Failed to send Email "))
        .body;
}

// Empty values are sent as they are, and the reply is dropped: returning without an exception is
// the sign of success.
void AuthApi::resetPassword(const std::string& email, const std::string& otp, const std::string& newPassword) {
    Json body = Json::object();
    body["email"] = email;
    body["otp"] = otp;
    body["newPassword"] = newPassword;
    ServerCall::post({.path = "auth/reset-password", .withToken = false, .timeout = ServerCall::userWaitTimeout}, body, ServerCall::withBody("Reset failed: "));
}

}  // namespace qv
