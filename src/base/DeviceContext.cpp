/*
 * Holds one id string for the whole process behind a mutex, so threads can read and replace it
 * concurrently.
 */
#include "base/DeviceContext.h"

#include <mutex>

namespace qv {

namespace {
std::mutex deviceMutex;
std::string currentDeviceId;
}  // namespace

std::string DeviceContext::deviceId() {
    std::lock_guard lock(deviceMutex);
    return currentDeviceId;
}

void DeviceContext::setDeviceId(const std::string& id) {
    std::lock_guard lock(deviceMutex);
    currentDeviceId = id;
}

}  // namespace qv
