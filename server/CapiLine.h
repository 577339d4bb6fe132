#pragma once

#include "platform/capi/CapiMessage.h"

#include <cstdint>

// ISDN line (line type 1) over CAPI 2.0: registration, listening on every controller, dialling
// with the B protocols of a connection kind, data blocks between the B channel and the core, and
// every indication and confirmation. All calls live in the LineConnectionTable.

inline constexpr std::uint32_t CapiListenCipMask = 0x40014; // CIP 2, 4 and 18
inline constexpr int CapiMaxChannels = 30;

// The number of controllers; 0 when there is no CAPI or no controller (ISDN unavailable).
int RegisterCAPI();
void ReleaseCAPI();
// RegisterCAPI found controllers.
bool CapiPresent();
// One LISTEN_REQ per controller; the first failure's info.
std::uint16_t CapiListen(std::uint32_t cipMask);
// CONNECT_REQ on the first controller with a free B channel; 0 or the info of the failed put
// (the connection id is then freed).
std::uint16_t CapiDial(int connectionId, const char* dialText, const char* ownNumber, std::uint16_t cipValue,
                       std::uint16_t b1, std::uint16_t b2, std::uint16_t b3, const CapiStruct& b3Configuration);
// Starts the clearing by the call's state; 0 when nothing was sent.
std::uint16_t CapiHangUp(int connectionId);
// A data block of the core: 0 sent (or taken by the V.21 modem), else the info of the failed
// put, or 1 when the V.21 modem dropped the block.
int CapiSend(int connectionId, const std::uint8_t* data, int length, int handle);
// Answers an incoming call with these B protocols (CONNECT_RESP).
std::uint16_t CapiConnectResponse(int connectionId, int b1, int b2, int b3);
// Refuses an incoming call with "normal call clearing".
std::uint16_t CapiRejectCall(int connectionId);
// DATA_B3_REQ on an NCCI (message number 0); the V.21 modem sends its samples with it.
std::uint16_t CapiPutData(std::uint32_t ncci, const std::uint8_t* data, int length, int handle);
// The receive thread: waits for CAPI messages and handles them until StopCapiReceiveThread.
void CapiReceiveThread();
// The receive thread runs from the server's start until the shutdown has cleared every call.
void StartCapiReceiveThread();
void StopCapiReceiveThread();
// Drains the CAPI message queue; one thread at a time.
void Handle_CAPI_Msg();
// Logs manufacturer, versions and serial number ("Über Capi").
void CapiShowInfo();
// B channels of all controllers and those in use by connection ids (the status line).
int CapiChannelCount();
int CapiChannelsInUse();
