/*
 * Sends one sign-in request and hands back the parsed reply. The arguments are checked first, then
 * the body is assembled and posted through ServerCall, which returns JSON or throws with the text
 * the failure callback builds. That callback also logs the reply, so those log lines appear only
 * when the status is not the expected one. Nothing is kept between calls.
 */
#include "services/clients/LoginApi.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/AppVersion.h"
#include "services/clients/ServerCall.h"
#include "services/clients/ServerEndpoint.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace qv {

namespace {

constexpr const char* kLoginApiCaller = "LoginApi";
constexpr std::string_view kPath = "auth/login";

std::string headersText(const HttpClient::Headers& headers) {
    std::string text = "{";
    for (const auto& [name, value] : headers) {
        // The opening brace alone makes the size 1, so the first header gets no comma: two headers
        // give {A: 1, B: 2}.
        if (text.size() > 1) text += ", ";
        text += name + ": " + value;
    }
    return text + "}";
}

}  // namespace

LoginApi& LoginApi::instance() {
    static LoginApi api;
    return api;
}

std::string LoginApi::deviceName() { return QSysInfo::machineHostName().toStdString(); }

std::string LoginApi::appVersion() { return AppVersion::current(); }

LoginResponse LoginApi::loginOnline(const std::string& deviceId, const std::string& password,
                                    const std::string& username) {
    if (username.empty() || password.empty() || deviceId.empty()) throw AppError("Missing required fields");
    AppLogger::i("LOGIN URI: " + ServerEndpoint::url(kPath), kLoginApiCaller);

    Json body = Json::object();
    body["username"] = username;
    body["password"] = password;
    body["device_id"] = deviceId;
    body["device_name"] = deviceName();
    body["os_name"] = "windows";
    body["appVersion"] = appVersion();

    const auto statusAndBody = ServerCall::withStatusAndBody("Login failed ");
    // Holding statusAndBody by reference works because both objects live until postForJson has
    // returned; a callback kept for longer would need its own copy.
    const ServerCall::FailureText failure = [&statusAndBody](const HttpResponse& reply) {
        AppLogger::i("LOGIN HEADERS: " + headersText(reply.headers), kLoginApiCaller);
        AppLogger::i("LOGIN REPLY: " + reply.body, kLoginApiCaller);
        return statusAndBody(reply);
    };
    // With withToken off, a token stored by an earlier session is not sent along with the new
    // credentials. The expected status stays at its default, 200.
    const ServerCall::Endpoint endpoint{
        .path = kPath,
        .withToken = false,
        .extraHeaders = {{"Connection", "keep-alive"}},
        .timeout = ServerCall::userWaitTimeout};
    return LoginResponse::fromJson(ServerCall::postForJson(endpoint, body, failure));
}

}  // namespace qv
