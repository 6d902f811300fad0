#pragma once

#include "services/documents/ConfirmQuestion.h"

class QWidget;

namespace qv {

// A yes/no question for a document action that may run on a worker: asked on the UI thread with
// the confirm dialog over `parent`, while the worker waits for the answer. No (and a parent that
// is gone) is false.
class UiConfirm {
public:
    static ConfirmQuestion over(QWidget* parent);
};

}  // namespace qv
