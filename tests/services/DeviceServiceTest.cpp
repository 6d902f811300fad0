/*
 * Tests how a machine gets its device id. A non-empty id in the preference store is used as it is;
 * otherwise init reads the machine id file, turns it into an upper-case GUID, puts DESKTOP- in
 * front, stores the result and sets it in DeviceContext. Each test gets its own in-memory
 * preferences and a scratch directory for the files.
 */
#include "services/settings/DeviceService.h"

#include "base/AppError.h"
#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"
#include "services/settings/StorageService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace qv {
namespace {

class DeviceServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qv-device-" + Uuid::randomV4());
        fs::create_directories(dir);
        StorageService::install(prefs, std::make_shared<FileKeySecretProtector>(dir / "token.key"));
    }
    void TearDown() override {
        // The installed store is process-wide, so it is taken out before its key file's directory
        // is deleted, and later tests don't inherit it.
        StorageService::install(nullptr, nullptr);
        fs::remove_all(dir);
    }

    // Each call overwrites the same file. Binary mode keeps newline and NUL bytes just as the case
    // gives them.
    fs::path machineId(const std::string& content) {
        const fs::path file = dir / "machine-id";
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    fs::path dir;
    std::shared_ptr<MemoryPreferenceStore> prefs = std::make_shared<MemoryPreferenceStore>();
};

TEST_F(DeviceServiceTest, MachineIdFileReadsAsUpperCaseGuidOrFailsWithTheRegistryTexts) {
    const std::string guid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
    // 32 hex digits in either case are accepted, alone or followed by one newline or NUL; the
    // explicit length 33 is what keeps that NUL in the string. 31 or 33 digits, a hyphenated form
    // and the non-hex "g" are refused.
    const struct {
        std::string content;
        std::string expected;
    } cases[] = {
        {"0a1b2c3d4e5f60718293a4b5c6d7e8f9\n", guid},
        {"0A1B2C3D4E5F60718293A4B5C6D7E8F9", guid},
        {std::string("0a1b2c3d4e5f60718293a4b5c6d7e8f9\0", 33), guid},
        {"", "Failed to read MachineGuid"},
        {"0a1b2c3d4e5f60718293a4b5c6d7e8f\n", "Failed to read MachineGuid"},
        {"0a1b2c3d4e5f60718293a4b5c6d7e8f9a", "Failed to read MachineGuid"},
        {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", "Failed to read MachineGuid"},
        {"0a1b2c3d4e5f60718293a4b5c6d7e8g9", "Failed to read MachineGuid"},
    };
    for (const auto& c : cases) {
        std::string result;
        try {
            result = DeviceService::getWindowsMachineGuid(machineId(c.content));
        } catch (const AppError& error) {
            // The error text goes into the same variable as a good result, so one expected column
            // serves both outcomes.
            result = error.what();
        }
        EXPECT_EQ(result, c.expected) << c.content;
    }
    // The inner catch checks the text and throws again, so that the outer check still sees the
    // exception's type. A file that can't be opened has a different message from one with bad
    // content.
    EXPECT_THROW(
        {
            try {
                DeviceService::getWindowsMachineGuid(dir / "missing");
            } catch (const AppError& error) {
                EXPECT_STREQ(error.what(), "Failed to open registry key");
                throw;
            }
        },
        AppError);
}

// The path names no file, and reading it would throw, so getting through init proves that the
// stored id was enough.
TEST_F(DeviceServiceTest, StoredIdOfAnyFormWinsWithoutReadingTheMachineId) {
    StorageService::addKey("device_id", "legacy id");
    DeviceService::init(dir / "missing");
    EXPECT_EQ(DeviceContext::deviceId(), "legacy id");
}

TEST_F(DeviceServiceTest, AbsentOrEmptyStoredIdIsReplacedByTheMachineGuidAndKept) {
    // The first pass leaves an id in the store; the second overwrites it with an empty one, which
    // must count as absent.
    for (const bool storedEmpty : {false, true}) {
        if (storedEmpty) StorageService::addKey("device_id", "");
        else StorageService::remove("device_id");
        DeviceService::init(machineId("00000000000000000000000000abcdef\n"));
        EXPECT_EQ(DeviceContext::deviceId(), "DESKTOP-00000000-0000-0000-0000-000000ABCDEF");
        EXPECT_EQ(StorageService::getKey("device_id"), DeviceContext::deviceId());
    }
}

TEST_F(DeviceServiceTest, UnreadableMachineIdFailsStartUpAndStoresNothing) {
    EXPECT_THROW(DeviceService::init(dir / "missing"), AppError);
    EXPECT_EQ(StorageService::getKey("device_id"), std::nullopt);
}

}  // namespace
}  // namespace qv
