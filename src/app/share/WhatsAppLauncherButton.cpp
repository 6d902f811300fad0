/*
 * Draws the share icon, opens the links and falls back to the clipboard. A press runs
 * openWhatsApp, which walks the links built from the phone and message in their given order and
 * stops at the first one the opener accepts. The opener is one object shared by all buttons, so
 * replacing it changes buttons that already exist.
 */
#include "app/share/WhatsAppLauncherButton.h"

#include "app/common/SnackBar.h"
#include "services/share/WhatsAppLinks.h"

#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QPainter>
#include <QPixmap>

#include <utility>

namespace qv {

namespace {

// Built on first use and returned by reference, which lets setOpener assign a new value in place.
UrlOpener& whatsAppOpener() {
    static UrlOpener opener = UrlOpener::system();
    return opener;
}

// A green round mark with a white speech tail: the share icon, drawn so no image file is needed.
QIcon whatsAppIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x25, 0xD3, 0x66));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 28, 28);
    painter.setPen(QPen(Qt::white, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(9, 9, 14, 14);
    return QIcon(pixmap);
}

// An opener with either function unset counts as a failed attempt, and open is called only after
// canOpen has agreed.
bool attemptOpen(const UrlOpener& opener, const std::string& link) {
    const QUrl url(QString::fromStdString(link), QUrl::StrictMode);
    // Nothing of a failed attempt reaches the user; the next address is tried.
    try {
        return opener.canOpen && opener.open && opener.canOpen(url) && opener.open(url);
    } catch (...) {
        return false;
    }
}

}  // namespace

WhatsAppLauncherButton::WhatsAppLauncherButton(std::string message, std::string phone, QWidget* parent)
    : QToolButton(parent), message_(std::move(message)), phone_(std::move(phone)) {
    setObjectName(QStringLiteral("whatsAppButton"));
    setIcon(whatsAppIcon());
    setToolTip(QStringLiteral("Share on WhatsApp"));
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] { openWhatsApp(); });
}

// Without a preview button the editor itself becomes the parent. A parent that has no layout still
// owns the button, but nothing positions it.
WhatsAppLauncherButton* WhatsAppLauncherButton::addTo(QWidget* editor, const std::string& phone) {
    auto* preview = editor->findChild<QWidget*>(QStringLiteral("previewButton"));
    QWidget* bar = preview != nullptr ? preview->parentWidget() : editor;
    auto* button = new WhatsAppLauncherButton(WhatsAppLinks::kShareMessage, phone, bar);
    if (bar->layout() != nullptr) bar->layout()->addWidget(button);
    return button;
}

void WhatsAppLauncherButton::setOpener(UrlOpener opener) { whatsAppOpener() = std::move(opener); }

bool WhatsAppLauncherButton::openWhatsApp() {
    for (const std::string& link : WhatsAppLinks::all(phone_, message_)) {
        if (attemptOpen(whatsAppOpener(), link)) return true;
    }
    // Reached only when no link could be opened.
    QApplication::clipboard()->setText(QString::fromStdString(message_));
    SnackBar::show(this, QString::fromUtf8(kCopied), QColor(0x32, 0x32, 0x32), 4000);
    return false;
}

}  // namespace qv
