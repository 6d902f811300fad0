#include "app/shell/AppTheme.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <optional>

namespace qv {

namespace {

// The palette the application had before dark mode was first switched on.
std::optional<QPalette>& appThemeLight() {
    static std::optional<QPalette> light;
    return light;
}

}  // namespace

QPalette AppTheme::dark() {
    QPalette palette;
    const QColor text(0xee, 0xee, 0xee);
    const QColor dimmed(0x80, 0x80, 0x80);
    palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    // Hints and captions stay readable on the dark fields, yet clearly fainter than typed text.
    palette.setColor(QPalette::PlaceholderText, QColor(0xa8, 0xa8, 0xa8));
    palette.setColor(QPalette::ToolTipBase, QColor(0x42, 0x42, 0x42));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, QColor(0x19, 0x76, 0xD2));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x64, 0xB5, 0xF6));
    palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    palette.setColor(QPalette::Mid, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Shadow, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, dimmed);
    }
    return palette;
}

void AppTheme::apply(bool dark) {
    std::optional<QPalette>& light = appThemeLight();
    if (!dark && !light) return;
    if (!light) light = QApplication::palette();
    const QPalette palette = dark ? AppTheme::dark() : *light;
    // New windows take the application's palette; the open ones are given it too, since widgets
    // drawn through style sheets do not follow a change of the application's palette.
    QApplication::setPalette(palette);
    for (QWidget* window : QApplication::topLevelWidgets()) window->setPalette(palette);
    repolishOpenWidgets();
}

void AppTheme::repolishOpenWidgets() {
    // A style sheet reads the palette roles it names (palette(base) ...) when its widget is
    // polished, so a screen already shown would keep the old colours until it is made again.
    for (QWidget* widget : QApplication::allWidgets()) {
        QStyle* style = widget->style();
        style->unpolish(widget);
        style->polish(widget);
        widget->update();
    }
}

}  // namespace qv
