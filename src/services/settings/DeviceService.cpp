/*
 * Gives the machine a device id at start-up. An id already in StorageService wins; otherwise the
 * machine id file is read, checked, reshaped into a GUID, stored and only then handed to
 * DeviceContext. StorageService has to be usable before init runs, since it is asked first.
 */
#include "services/settings/DeviceService.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/DeviceContext.h"
#include "services/settings/StorageService.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>

namespace qv {

namespace {

constexpr const char* kDeviceServiceCaller = "DeviceService";
const std::string deviceIdKey = "device_id";

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Length and digits are both checked because asGuid places its dashes by position alone and would
// shape any text.
bool isHex32(const std::string& text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Dashes go in before positions 8, 12, 16 and 20, so 0123456789abcdef0123456789abcdef becomes
// 01234567-89AB-CDEF-0123-456789ABCDEF.
std::string asGuid(const std::string& hex) {
    std::string guid;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) guid.push_back('-');
        guid.push_back(char(std::toupper(static_cast<unsigned char>(hex[i]))));
    }
    return guid;
}

}  // namespace

std::string DeviceService::getWindowsMachineGuid(const std::filesystem::path& machineIdPath) {
    std::ifstream file(machineIdPath, std::ios::binary);
    if (!file) throw AppError("Failed to open registry key");
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw AppError("Failed to open registry key");
    // The same clean-up the registry text needs: stray NULs never reach the id.
    content.erase(std::remove(content.begin(), content.end(), '\0'), content.end());
    // A newline at the end of the file would make the length 33 and fail the check, so it is
    // trimmed first.
    const std::string hex = trimmed(content);
    if (!isHex32(hex)) throw AppError("Failed to read MachineGuid");
    const std::string guid = asGuid(hex);
    std::cout << "INSIDE guid============= " << guid << std::endl;
    return guid;
}

void DeviceService::init(const std::filesystem::path& machineIdPath) {
    const auto stored = StorageService::getKey(deviceIdKey);
    // An empty stored id counts as absent and is replaced below.
    if (stored && !stored->empty()) {
        DeviceContext::setDeviceId(*stored);
        return;
    }
    const std::string guid = getWindowsMachineGuid(machineIdPath);
    AppLogger::i("INSIDE WINDOWS MAchineGUID ============= " + guid, kDeviceServiceCaller);
    const std::string deviceId = "DESKTOP-" + guid;
    // Stored before it is published: if addKey throws, DeviceContext does not receive an id that
    // was never saved.
    StorageService::addKey(deviceIdKey, deviceId);
    DeviceContext::setDeviceId(deviceId);
}

}  // namespace qv
