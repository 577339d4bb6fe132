#pragma once

#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "model/OptionBlock.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A configuration with every field of the header, the base block and the option text set, each to a
// value of its width that no default holds, with the set and clear flags mixed.

inline constexpr std::uint32_t FixedTimeStamp = 0x5F00A1B2;

inline std::vector<std::string> FullAnnouncementTable() {
    return {"Ansage X", "Ansage C", "Ansage A", "Ansage B"};
}

inline void FillFullConfiguration(ConfigImage& image, OptionBlock& options, int configType) {
    SystemTypeWords& type = image.SystemTypeWords;
    type.ConfigType = configType;
    type.ConfigSubType = 1;
    type.VariantBits = 5;
    type.PanelVariant = 2;
    type.GmaVariant = 1;
    type.PasswordRetries = 7;
    type.PasswordLockTime = 9;
    type.EvtZielPrioOff = 1;
    type.FctNslEvtAnwahlen = 5;

    for (std::size_t i = 0; i < PasswordEntryCount; ++i) {
        PasswordEntry& entry = image.PasswordTable[i];
        for (std::size_t r = 0; r < PasswordRightCount; ++r) {
            entry.Right[r] = static_cast<std::int32_t>((i + r) % 2);
        }
        entry.InUse = static_cast<std::int32_t>(i + 1);
        SetText(entry.Password, "pw" + std::to_string(i));
    }

    SystemWordsB& b = image.SystemWordsB;
    b.TrennenL_NSL = 1;
    b.TrennenL_SMS = 0;
    b.TrennenL_Voice = 1;
    b.TrennenS_NSL = 1;
    b.TrennenS_SMS = 1;
    b.TrennenS_Voice = 0;
    b.TrennenR_NSL = 0;
    b.TrennenR_SMS = 1;
    b.TrennenR_Voice = 1;
    b.RemoteTime = 9;
    b.TrennenPPP = 1;
    SetText(b.SmsDeviceText, "Geraet 1");

    SetText(image.AnnouncementNames[0], "Ansage A");
    SetText(image.AnnouncementNames[1], "Ansage B");
    SetText(image.AnnouncementNames[2], "Ansage C");

    SystemSettings& s = image.SystemSettings;
    s.RetryCnt = 3;
    s.DelayStart = 21;
    s.DelayRetry = 22;
    s.DelayEinzel = 23;
    s.DtmfEingabePause = 6;
    s.DtmfWaitOut = 11;
    s.DtmfWaitIn = 12;
    s.ZielWWCnt = 4;
    s.UseGsm = 1;
    s.SumWeg1 = 1;
    s.SumWeg2 = 0;
    s.SumWeg1u2 = 1;
    s.SumNetz = 1;
    s.SumBatt = 0;
    s.SumS1 = 1;
    s.SumTfr = 0;
    s.SumRuheLiSt = 1;
    s.ZielRNrTest = 1;
    s.Sabo = 0;
    s.Lan2 = 1;
    s.Key = 1;
    s.SumDelayWay1 = 1001;
    s.SumDelayWay2 = 1002;
    s.SumDelayNetz = 1003;
    s.SumDelayBatt = 1004;
    s.SumDelayS1 = 1005;
    s.SumDelayWay1u2 = 1006;
    s.ZielRNrTestValue = 2001;
    s.Lan2Value = 2002;
    s.KeyValue = 65535;
    s.QuittPortFkt = 1;
    s.PQuittSchaltz = 1000;
    s.PQuittRuhe = 1;
    s.ZeitBisStoe = 4000;
    s.SpgStoer = 5;
    s.WLokal = 1;
    s.WRemote = 0;
    s.Ubertragung = 1;
    s.MeldgartLock = 1;
    s.VdsInvrs = 1;
    s.Com2Baud = 2;
    s.Com2Function = 9;
    s.Com3Baud = 1;
    s.Com3Function = 6;
    s.Com4Baud = 3;
    s.Com4Function = 12;
    s.ExtLed = 6;
    s.AlertIndTime = 200;
    s.WaitQueue = 6;
    s.RemRCFreig = 1;

    SystemFlagsTail& tail = image.SystemFlagsTail;
    tail.PanelInterface = 3;
    tail.AbiStoeOff = 1;
    tail.VdsCode = 77;
    tail.MaintMaxMinutes = 100;
    tail.MaintLeadMinutes = 200;
    tail.MaintExtendMinutes = 65000;

    SetText(image.SystemName, "Anlage Nord");
    SetText(image.TransferUserText, "Benutzer");

    options.LockState = 1;
    options.NslChannelOn = 1;
    options.SmsChannelOn = 1;
    options.VoiceChannelOn = 1;
    options.RunningNumbering = 1;
    options.RemoteAccessRecordsOn = 1;
    options.SysMsgLineNumbers = 7;
    options.TwoWayRoutineOn = 1;
    options.OptionWord9 = -9;
    options.RemoteAccessMode = 10;
    options.MaintenanceFunctions = 11;
    options.LineDelays = 12;
    options.NakPort = 1;
    options.ConfigVariant = 2;
    options.GroupOption = 1;
    options.ExternalLed = 16;
    options.X31Options = 17;
    options.LineFunctionOption = 1;
    options.DeviceFamily = 1;
    options.DavRelayFunction = 20;
    options.LineNumbering = 21;
    options.LineBlocking = 2;
    options.FeatureBits = 0x31;
    for (std::size_t i = 0; i < CustomerTextCount; ++i) {
        SetText(CustomerText(options.CustomerRecord, i), "T" + std::to_string(i + 1) + " Kunde");
    }
}
