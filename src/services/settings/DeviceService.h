#pragma once

#include <filesystem>
#include <string>

namespace qv {

// This machine's identity for the rows it creates and the server calls it makes.
class DeviceService {
public:
    static constexpr const char* machineIdFile = "/etc/machine-id";

    // Sets DeviceContext's id once at start-up: the stored preference `device_id` when present and
    // not empty, else "DESKTOP-" + the machine GUID, which is then stored so the id survives a
    // later change of the machine id. Fails with the GUID read's message.
    static void init(const std::filesystem::path& machineIdPath = machineIdFile);

    // The machine id (32 hex digits) in GUID form 8-4-4-4-12, upper case. Fails with
    // "Failed to open registry key" when the file cannot be read and "Failed to read MachineGuid"
    // when it does not hold 32 hex digits.
    static std::string getWindowsMachineGuid(const std::filesystem::path& machineIdPath = machineIdFile);
};

}  // namespace qv
