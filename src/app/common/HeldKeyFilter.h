#pragma once

#include <QObject>

namespace qv {

// A held key presses a button once. The keyboard repeats a held key; Enter presses a push button
// on every repeat, so a held Enter on a button that hands the focus to another (Stop giving it to
// LOGIN) pressed both in turn for as long as it was held. The repeats of the keys that press a
// button are dropped on the buttons it watches; the first press acts as ever.
class HeldKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit HeldKeyFilter(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qv
