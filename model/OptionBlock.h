#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

// The lock state, the message channels, the feature options and the customer record of a configuration.
// It lies beside the ConfigImage and travels inside it as the OptionText: 23 numbers, then the 14
// customer texts, each followed by ";".

struct CustomerRecord {
    char CustomerName[71];
    char Company[71];
    char Street[71];
    char ZipCode[6];
    char City[51];
    char RemoteAccessNumber[21];
    char Phone[21];
    char Fax[21];
    char Mobile[21];
    char EMail[71];
    char Memo[141];
    char CustomerNumber[21];
    char RemoteAccessNumber2[21];
    char SerialNumber[8];
};

struct OptionBlock {
    std::int32_t LockState; // 1 = customer locked, read-only
    std::int32_t NslChannelOn;
    std::int32_t SmsChannelOn;
    std::int32_t VoiceChannelOn;
    std::int32_t RunningNumbering;
    std::int32_t RemoteAccessRecordsOn;
    std::int32_t SysMsgLineNumbers;
    std::int32_t TwoWayRoutineOn;
    std::int32_t OptionWord9;
    // Settings of the device link's system dialog; the OptionText does not carry them.
    std::int32_t ConfigNumberOption;
    std::int32_t ListenPort;
    std::int32_t RemoteAccessMode;
    std::int32_t MaintenanceFunctions; // bit 0 also travels in the base block
    std::int32_t LineDelays;
    std::int32_t NakPort;       // the Nak column
    std::int32_t ConfigVariant; // 1 special function, 4 refused above format 5.50, 8 alarm box
    std::int32_t GroupOption;   // areas of lines and ports
    std::int32_t ExternalLed;
    std::int32_t X31Options;
    std::int32_t LineFunctionOption;
    std::int32_t DeviceFamily; // 0 = none
    std::int32_t DavRelayFunction;
    std::int32_t LineNumbering;
    std::int32_t LineBlocking; // bit 0x02: an NSL target has kind 2 or 3
    std::int32_t FeatureBits;
    ::CustomerRecord CustomerRecord;
};

static_assert(std::is_trivially_copyable_v<OptionBlock>);

// The device families an imported configuration may be given, in list order, with the code of each.
struct DeviceFamilyChoice {
    const char* Name;
    std::int32_t Code;
};
inline constexpr DeviceFamilyChoice DeviceFamilyChoices[] = {{"QXA", 1}, {"QXL", 2}, {"VQX", 3}};
// The family whose NSL targets have no KWOD flag.
inline constexpr std::int32_t VqxFamily = 3;
static_assert(std::is_standard_layout_v<OptionBlock>);
static_assert(std::has_unique_object_representations_v<OptionBlock>);

// The numbers of the OptionText in text order: entry i holds number i + 1.
struct OptionTextNumber {
    int Number;
    std::int32_t OptionBlock::*Field;
};

inline constexpr std::size_t OptionTextNumberCount = 23;

inline constexpr std::array<OptionTextNumber, OptionTextNumberCount> OptionTextNumbers{{
    {1, &OptionBlock::LockState},
    {2, &OptionBlock::NslChannelOn},
    {3, &OptionBlock::VoiceChannelOn},
    {4, &OptionBlock::SmsChannelOn},
    {5, &OptionBlock::RunningNumbering},
    {6, &OptionBlock::RemoteAccessRecordsOn},
    {7, &OptionBlock::SysMsgLineNumbers},
    {8, &OptionBlock::TwoWayRoutineOn},
    {9, &OptionBlock::OptionWord9},
    {10, &OptionBlock::RemoteAccessMode},
    {11, &OptionBlock::MaintenanceFunctions},
    {12, &OptionBlock::LineDelays},
    {13, &OptionBlock::NakPort},
    {14, &OptionBlock::ConfigVariant},
    {15, &OptionBlock::GroupOption},
    {16, &OptionBlock::ExternalLed},
    {17, &OptionBlock::X31Options},
    {18, &OptionBlock::LineFunctionOption},
    {19, &OptionBlock::DeviceFamily},
    {20, &OptionBlock::DavRelayFunction},
    {21, &OptionBlock::LineNumbering},
    {22, &OptionBlock::LineBlocking},
    {23, &OptionBlock::FeatureBits},
}};

// The customer texts in text order (texts 1-14 of the OptionText).
struct CustomerTextField {
    std::size_t Offset;
    std::size_t Size;         // including the NUL, unless the text may fill the field
    bool FillsField = false;  // the serial number: 8 characters without an end mark
};

inline constexpr std::size_t CustomerTextCount = 14;

inline constexpr std::array<CustomerTextField, CustomerTextCount> CustomerTexts{{
    {offsetof(CustomerRecord, CustomerName), sizeof(CustomerRecord::CustomerName)},
    {offsetof(CustomerRecord, Company), sizeof(CustomerRecord::Company)},
    {offsetof(CustomerRecord, Street), sizeof(CustomerRecord::Street)},
    {offsetof(CustomerRecord, ZipCode), sizeof(CustomerRecord::ZipCode)},
    {offsetof(CustomerRecord, City), sizeof(CustomerRecord::City)},
    {offsetof(CustomerRecord, RemoteAccessNumber), sizeof(CustomerRecord::RemoteAccessNumber)},
    {offsetof(CustomerRecord, Phone), sizeof(CustomerRecord::Phone)},
    {offsetof(CustomerRecord, Fax), sizeof(CustomerRecord::Fax)},
    {offsetof(CustomerRecord, Mobile), sizeof(CustomerRecord::Mobile)},
    {offsetof(CustomerRecord, EMail), sizeof(CustomerRecord::EMail)},
    {offsetof(CustomerRecord, Memo), sizeof(CustomerRecord::Memo)},
    {offsetof(CustomerRecord, CustomerNumber), sizeof(CustomerRecord::CustomerNumber)},
    {offsetof(CustomerRecord, RemoteAccessNumber2), sizeof(CustomerRecord::RemoteAccessNumber2)},
    {offsetof(CustomerRecord, SerialNumber), sizeof(CustomerRecord::SerialNumber), true},
}};

// Customer text index (0-13, below CustomerTextCount) as a byte field of the record.
std::span<char> CustomerText(CustomerRecord& record, std::size_t index);
std::span<const char> CustomerText(const CustomerRecord& record, std::size_t index);

// Zeroes the whole block.
void Clear(OptionBlock& block);
