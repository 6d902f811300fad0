/*
 * Builds the link texts that open a WhatsApp chat; nothing is opened or sent here. The app and web
 * links share one query string, while the click-to-chat link carries the phone in its path and so
 * encodes it as a path segment.
 */
#include "services/share/WhatsAppLinks.h"

#include "domain/PercentEncoding.h"

namespace qv {

namespace {

std::string whatsAppQuery(const std::string& phone, const std::string& message) {
    // A bare "&" separates the two parameters, so one inside the message must be encoded or the
    // text would end there.
    return "phone=" + PercentEncoding::uriComponent(phone) + "&text=" + PercentEncoding::uriComponent(message);
}

}  // namespace

std::string WhatsAppLinks::appLink(const std::string& phone, const std::string& message) {
    return "whatsapp://send?" + whatsAppQuery(phone, message);
}

std::string WhatsAppLinks::clickToChatLink(const std::string& phone, const std::string& message) {
    // The whole path is the number, so nothing in it may end the path.
    return "https://wa.me/" + PercentEncoding::pathSegment(phone) + "?text=" + PercentEncoding::uriComponent(message);
}

std::string WhatsAppLinks::webLink(const std::string& phone, const std::string& message) {
    return "https://web.whatsapp.com/send?" + whatsAppQuery(phone, message);
}

std::vector<std::string> WhatsAppLinks::all(const std::string& phone, const std::string& message) {
    return {appLink(phone, message), clickToChatLink(phone, message), webLink(phone, message)};
}

}  // namespace qv
