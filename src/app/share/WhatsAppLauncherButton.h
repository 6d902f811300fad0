#pragma once

#include "app/share/UrlOpener.h"

#include <QToolButton>

#include <string>

namespace qv {

// The green share button of a document editor's title bar: a press opens a WhatsApp chat with the
// document's party and the message filled in, trying the application, then the click-to-chat
// page, then WhatsApp Web; when none opens, the message goes to the clipboard and the snack bar
// says so. Failed attempts only move on to the next.
class WhatsAppLauncherButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr const char* kCopied =
        "Could not open WhatsApp. Message copied to clipboard. Paste it into WhatsApp.";

    WhatsAppLauncherButton(std::string message, std::string phone, QWidget* parent = nullptr);

    // Puts a share button for the party mobile `phone` at the end of the editor's title bar (after
    // its preview and print icons), with the message every editor sends.
    static WhatsAppLauncherButton* addTo(QWidget* editor, const std::string& phone);

    // Every button opens through this; tests put their own in place of the desktop's.
    static void setOpener(UrlOpener opener);

    // What a press does; true when an address was opened, false when the clipboard took over.
    bool openWhatsApp();

private:
    std::string message_;
    std::string phone_;
};

}  // namespace qv
