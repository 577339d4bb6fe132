/*
 * Maps the role of a flag to the word that stores it, as pointers to members chosen by entry type.
 * Generic code can read entry.*RemoteAccessFlags<Entry>::CallBack without knowing the layout. The
 * primary template has no definition, so using an entry type without a specialization fails to
 * compile.
 */
#pragma once

#include "model/ConfigImage.h"

#include <cstdint>

// The meaning of the generic flag words of the remote-access entries. The ISDN and analogue entries share
// one order, the GSM entry has its own, the IP entry carries three.
template <typename Entry> struct RemoteAccessFlags;

// FlagG has no role here, although CheckIsdn counts it as a setting of a keyless entry.
template <> struct RemoteAccessFlags<IsdnRemoteEntry> {
    static constexpr std::int32_t IsdnRemoteEntry::*RemoteAccess = &IsdnRemoteEntry::FlagA;
    static constexpr std::int32_t IsdnRemoteEntry::*DtmfSwitching = &IsdnRemoteEntry::FlagB;
    static constexpr std::int32_t IsdnRemoteEntry::*NslSwitching = &IsdnRemoteEntry::FlagC;
    static constexpr std::int32_t IsdnRemoteEntry::*PanelAccess = &IsdnRemoteEntry::FlagD;
    static constexpr std::int32_t IsdnRemoteEntry::*SerialAccess = &IsdnRemoteEntry::FlagE;
    static constexpr std::int32_t IsdnRemoteEntry::*CallBack = &IsdnRemoteEntry::FlagF;
};

// Kept in step with the ISDN order; changing one alone would break the shared layout.
template <> struct RemoteAccessFlags<PstnRemoteEntry> {
    static constexpr std::int32_t PstnRemoteEntry::*RemoteAccess = &PstnRemoteEntry::FlagA;
    static constexpr std::int32_t PstnRemoteEntry::*DtmfSwitching = &PstnRemoteEntry::FlagB;
    static constexpr std::int32_t PstnRemoteEntry::*NslSwitching = &PstnRemoteEntry::FlagC;
    static constexpr std::int32_t PstnRemoteEntry::*PanelAccess = &PstnRemoteEntry::FlagD;
    static constexpr std::int32_t PstnRemoteEntry::*SerialAccess = &PstnRemoteEntry::FlagE;
    static constexpr std::int32_t PstnRemoteEntry::*CallBack = &PstnRemoteEntry::FlagF;
};

// FlagA and FlagC trade places against the ISDN order: FlagA is NSL switching and FlagC remote
// access. CallBack stays at FlagF, the word CheckRemoteAccessTables reads directly.
template <> struct RemoteAccessFlags<GsmRemoteEntry> {
    static constexpr std::int32_t GsmRemoteEntry::*NslSwitching = &GsmRemoteEntry::FlagA;
    static constexpr std::int32_t GsmRemoteEntry::*DtmfSwitching = &GsmRemoteEntry::FlagB;
    static constexpr std::int32_t GsmRemoteEntry::*RemoteAccess = &GsmRemoteEntry::FlagC;
    static constexpr std::int32_t GsmRemoteEntry::*PanelAccess = &GsmRemoteEntry::FlagD;
    static constexpr std::int32_t GsmRemoteEntry::*SerialAccess = &GsmRemoteEntry::FlagE;
    static constexpr std::int32_t GsmRemoteEntry::*CallBack = &GsmRemoteEntry::FlagF;
};

// No DTMF, NSL switching or call-back member exists, so a template naming one does not compile for
// IP entries. Panel access is FlagB here, not FlagD.
template <> struct RemoteAccessFlags<IpRemoteEntry> {
    static constexpr std::int32_t IpRemoteEntry::*RemoteAccess = &IpRemoteEntry::FlagA;
    static constexpr std::int32_t IpRemoteEntry::*PanelAccess = &IpRemoteEntry::FlagB;
    static constexpr std::int32_t IpRemoteEntry::*SerialAccess = &IpRemoteEntry::FlagC;
};
