/*
 * Checks three WhatsApp link builders against a table of phone and message pairs, comparing whole
 * strings and then parsing the web link back with Qt.
 */
#include "services/share/WhatsAppLinks.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include <string>
#include <vector>

namespace qv {
namespace {

// Each text reaches the chat as typed: encoded exactly once, so decoding once gives it back and
// nothing of it can start another query key.
TEST(WhatsAppLinksTest, PhoneAndMessageAreEachEncodedExactlyOnce) {
    struct Case {
        std::string phone;
        std::string message;
        // Expected encodings are spelled out as literals, so the comparison does not depend on an
        // encoder that could share a mistake with the builders.
        std::string encodedPhone;
        std::string encodedMessage;
    };
    // The phone is expected unnormalised: "+91 98100 00001" keeps its plus and spaces, as %2B and
    // %20. An unescaped & in "Bill & challan=2" would end the text value after "Bill ".
    const std::vector<Case> cases = {
        {"9810000001", "Share on WhatsApp", "9810000001", "Share%20on%20WhatsApp"},
        {"+91 98100 00001", "Tea + biscuits", "%2B91%2098100%2000001", "Tea%20%2B%20biscuits"},
        {"+919810000001", "Bill & challan=2", "%2B919810000001", "Bill%20%26%20challan%3D2"},
        {"9810000001", "नमस्ते 50%", "9810000001",
         "%E0%A4%A8%E0%A4%AE%E0%A4%B8%E0%A5%8D%E0%A4%A4%E0%A5%87%2050%25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(WhatsAppLinks::appLink(c.phone, c.message),
                  "whatsapp://send?phone=" + c.encodedPhone + "&text=" + c.encodedMessage);
        EXPECT_EQ(WhatsAppLinks::clickToChatLink(c.phone, c.message),
                  "https://wa.me/" + c.encodedPhone + "?text=" + c.encodedMessage);
        EXPECT_EQ(WhatsAppLinks::webLink(c.phone, c.message),
                  "https://web.whatsapp.com/send?phone=" + c.encodedPhone + "&text=" + c.encodedMessage);
        // QUrlQuery leaves a literal + alone rather than reading it as a space, so only the string
        // comparisons above would catch an unescaped plus.
        const QUrlQuery query(QUrl(QString::fromStdString(WhatsAppLinks::webLink(c.phone, c.message))));
        EXPECT_EQ(query.queryItemValue("phone", QUrl::FullyDecoded).toStdString(), c.phone);
        EXPECT_EQ(query.queryItemValue("text", QUrl::FullyDecoded).toStdString(), c.message);
    }
    // Checks the count only, not which links are returned or their order.
    EXPECT_EQ(WhatsAppLinks::all("1", "m").size(), 3u);
}

}  // namespace
}  // namespace qv
