#pragma once

#include <QString>
#include <QStyle>

class QPushButton;
class QToolButton;
class QWidget;

namespace qv {

// The frame of the document editors: the white card the sections sit on, the rounded section
// boxes, labelled fields, section headings, the icons of the top bar and the bottom button bar
// whose buttons share a centred row at most 700 pixels wide.
class EditorSections {
public:
    // A white rounded card with a vertical layout, for the scrolling body.
    static QWidget* card(QWidget* parent);
    // `content` inside a white rounded box with a light border.
    static QWidget* box(QWidget* content, QWidget* parent);
    // `field` under its label.
    static QWidget* labelled(const QString& label, QWidget* field, QWidget* parent);
    // Bold text, with a red "*" when required.
    static QWidget* heading(const QString& text, bool required, QWidget* parent);
    // An icon with its label at the right end of a title bar.
    static QToolButton* barIcon(QWidget* titleBar, QStyle::StandardPixmap icon, const QString& tip,
                                const QString& name);
    static QWidget* bottomBar(QWidget* parent);
    static void addBarButton(QWidget* bar, QPushButton* button);
};

}  // namespace qv
