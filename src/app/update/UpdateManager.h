#pragma once

#include <functional>

class QWidget;

namespace qv {

struct UpdateManifest;

// The update flow as the user meets it: check, ask, download with progress, start the installer
// and leave. The automatic check after start-up says nothing unless an update is offered.
class UpdateManager {
public:
    static constexpr int kExitDelayMs = 2000;

    // Never fails: every outcome ends in a log line, and for a manual check in a message.
    static void checkAndHandleUpdate(QWidget* context, bool manual = true);

    // What ending the program means (tests replace it); the default quits the event loop with 0.
    static void setExitHandler(std::function<void()> handler);

private:
    static void handleUpdate(QWidget* context, const UpdateManifest& manifest, bool manual);
    static void download(QWidget* context, const UpdateManifest& manifest);
};

}  // namespace qv
