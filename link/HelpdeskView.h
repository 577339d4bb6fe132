#pragma once

#include <QString>

#include <cstdint>
#include <span>

// What the session and the session dispatcher need of the online service view: the readers of
// the service reply records and the few controls they switch. The main window hands out the one
// it shows, or none.
class HelpdeskView {
public:
    virtual ~HelpdeskView() = default;

    virtual void ShowSystemInfo(std::span<const std::uint8_t> record, int configType, const QString& versionText,
                                const QString& versionNumber, int subType) = 0;
    virtual void ShowText(std::span<const std::uint8_t> record) = 0;
    virtual void ShowSystemStatus(std::span<const std::uint8_t> record) = 0;
    // Kind 3 HD_STATUS_GER, 4 HD_KONFIG_IO, 8 HD_KONFIG_IO_BER.
    virtual void ShowDeviceIo(std::span<const std::uint8_t> record, int kind) = 0;
    // The record format ShowDeviceIo reads HD_KONFIG_IO with.
    virtual void SetRecordFormat(int format) = 0;
    virtual void ShowDestinationConfig(std::span<const std::uint8_t> record) = 0;
    virtual void ShowSystemCheckResult(std::span<const std::uint8_t> record) = 0;
    virtual void ShowCommissioningResult(std::span<const std::uint8_t> record) = 0;
    virtual void ShowIpDeviceStatus(std::span<const std::uint8_t> record) = 0;
    virtual void EnableCommands(bool enable) = 0;
    // The caption label gets its default text back.
    virtual void RestoreCaption() = 0;
};
