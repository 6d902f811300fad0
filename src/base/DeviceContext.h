#pragma once

#include <string>

namespace qv {

// The id of this machine, written into the device_id column of every row created here. Set once
// at start-up (before any repository runs) by the device service.
class DeviceContext {
public:
    static std::string deviceId();
    static void setDeviceId(const std::string& id);
};

}  // namespace qv
