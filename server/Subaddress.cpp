/*
 * Checks the subaddresses of an incoming call, stores them in a file of the called device and
 * announces the call to the configurators. The called subaddress carries a type byte, then an
 * eight-digit serial number that names the device's directory, and the bytes for the alert further
 * on. CheckCalledSubaddress runs these steps in order and returns true only when the call was
 * announced.
 */
#include "server/Subaddress.h"

#include "server/ConfiguratorList.h"
#include "server/EngineClock.h"
#include "server/JobList.h"
#include "server/ServerLog.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t SerialLength = 8;
constexpr std::size_t AlertBytesEnd = 17; // the alert reports bytes 13-16

std::uint8_t ByteAt(std::span<const std::uint8_t> bytes, std::size_t index) {
    return index < bytes.size() ? bytes[index] : 0;
}

// The upper half of the first byte must be A; the lower half may be anything.
bool HasSubaddressType(std::span<const std::uint8_t> subaddress) {
    return !subaddress.empty() && subaddress[0] >= 0xA0 && subaddress[0] <= 0xAF;
}

void LogInvalid(const char* which, std::span<const std::uint8_t> subaddress) {
    ServerLog("***** Invalid %s subaddress, length '%d' '%02x' '%02x' *****\n", which,
              static_cast<int>(subaddress.size()), ByteAt(subaddress, 0), ByteAt(subaddress, 1));
}

void PutSubaddress(std::uint8_t* field, std::span<const std::uint8_t> subaddress) {
    // Longer subaddresses are cut, and the length byte holds the number of bytes kept, not the
    // original length.
    const std::size_t kept = std::min(subaddress.size(), SubaddressKept);
    field[0] = static_cast<std::uint8_t>(kept);
    std::copy_n(subaddress.begin(), kept, field + 1);
}

// Takes digits from byte 1 on and stops at the first other character, so "1234X678" gives "1234"
// and fails the caller's length test. Only digits can therefore reach the path in AppendRecord.
std::string SerialOf(std::span<const std::uint8_t> called) {
    std::string serial;
    for (std::size_t i = 1; i <= SerialLength && i < called.size() && called[i] >= '0' && called[i] <= '9';
         ++i) {
        serial.push_back(static_cast<char>(called[i]));
    }
    return serial;
}

bool AppendRecord(const std::string& serial, std::span<const std::uint8_t> record) {
    const std::string path = serial + "/" + SubaddressFileName;
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    // The file is closed even after a short write, and a failing close counts as a failed append
    // because buffered data may be lost then.
    return std::fclose(file) == 0 && written;
}

void AnnounceCall(const std::string& serial, const std::string& callingNumber,
                  std::span<const std::uint8_t> called) {
    char text[256];
    std::snprintf(text, sizeof text, "CALL_ALERT '%s' '%s' '%04d' '%04d' '%04d' '%04d'\r\n", serial.c_str(),
                  callingNumber.c_str(), called[13], called[14], called[15], called[16]);
    gConfiguratorList.BroadcastToConfigurators(text);
    ServerLog("%s", text);
}

} // namespace

std::array<std::uint8_t, SubaddressRecordSize> BuildSubaddressRecord(std::time_t time,
                                                                     std::span<const std::uint8_t> called,
                                                                     std::span<const std::uint8_t> calling) {
    std::array<std::uint8_t, SubaddressRecordSize> record{};
    record[0] = static_cast<std::uint8_t>(SubaddressRecordSize);
    const auto seconds = static_cast<std::uint32_t>(time);
    for (std::size_t i = 0; i < 4; ++i) {
        // Stores the time with the lowest byte first: 0x01020304 becomes 04 03 02 01 in bytes 4 to
        // 7.
        record[4 + i] = static_cast<std::uint8_t>(seconds >> (8 * i));
    }
    PutSubaddress(record.data() + 8, called);
    // The calling field starts behind the called field's length byte and its SubaddressKept bytes,
    // however few of them are used.
    PutSubaddress(record.data() + 8 + 1 + SubaddressKept, calling);
    return record;
}

bool CheckCalledSubaddress(const std::string& callingNumber, std::span<const std::uint8_t> callingSubaddress,
                           std::span<const std::uint8_t> calledSubaddress) {
    // A missing calling subaddress is accepted; one with a wrong type byte is not.
    if (!callingSubaddress.empty() && !HasSubaddressType(callingSubaddress)) {
        LogInvalid("calling", callingSubaddress);
        return false;
    }
    if (calledSubaddress.empty()) {
        return false;
    }
    const auto record = BuildSubaddressRecord(EngineSeconds(), calledSubaddress, callingSubaddress);
    if (!HasSubaddressType(calledSubaddress)) {
        LogInvalid("called", calledSubaddress);
        return false;
    }
    const std::string serial = SerialOf(calledSubaddress);
    // The record is stored before the checks below, so it remains even when they return false. A
    // failed append ends in the same log line as a bad serial number.
    if (serial.size() == SerialLength && AppendRecord(serial, record)) {
        // A device that already has a due job is not announced.
        if (HasDueJob(serial)) {
            return false;
        }
        if (calledSubaddress.size() < AlertBytesEnd) {
            LogInvalid("called", calledSubaddress);
            return false;
        }
        AnnounceCall(serial, callingNumber, calledSubaddress);
        return true;
    }
    ServerLog(
        "***** Invalid S/N called by subaddress, contents '%02x' '%02x' '%02x' '%02x' '%02x' '%02x' '%02x' "
        "'%02x' *****\n",
        ByteAt(calledSubaddress, 1), ByteAt(calledSubaddress, 2), ByteAt(calledSubaddress, 3),
        ByteAt(calledSubaddress, 4), ByteAt(calledSubaddress, 5), ByteAt(calledSubaddress, 6),
        ByteAt(calledSubaddress, 7), ByteAt(calledSubaddress, 8));
    return false;
}
