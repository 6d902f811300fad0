#pragma once

#include <string>
#include <vector>

namespace qv {

// The addresses that open a WhatsApp chat with a phone number and a message filled in, in the
// order they are worth trying: the installed application, the public click-to-chat page, then
// WhatsApp Web. The phone is used as stored (nothing added or taken away); the phone and the
// message are each percent-encoded exactly once, so "+", "&" and any script reach the chat as
// typed.
class WhatsAppLinks {
public:
    static constexpr const char* kShareMessage = "Share on WhatsApp";

    static std::string appLink(const std::string& phone, const std::string& message);
    static std::string clickToChatLink(const std::string& phone, const std::string& message);
    static std::string webLink(const std::string& phone, const std::string& message);
    // The three above, in that order.
    static std::vector<std::string> all(const std::string& phone, const std::string& message);
};

}  // namespace qv
