#pragma once

#include <cstddef>
#include <cstdint>

// The relay protocol VXR: a frame is the body length (big-endian 16-bit), a zero byte, the
// encryption flag and the body; the body is the sequence number (big-endian 32-bit), the marker
// 0x5A, the command, the payload length (big-endian 16-bit) and the payload.
namespace VxrProtocol {

inline constexpr std::size_t FrameHeaderSize = 4;
inline constexpr std::size_t BodyHeaderSize = 8;
inline constexpr std::uint8_t Marker = 0x5A;
inline constexpr std::uint8_t FlagPlain = 0;
inline constexpr std::uint8_t FlagEnciphered = 1;
// The receive buffer holds one frame of at most this many bytes.
inline constexpr std::size_t ReceiveBufferSize = 1544;
// The longest enciphered body accepted.
inline constexpr std::size_t MaxEncipheredBody = 2048;

// Commands sent by the configuration program.
inline constexpr std::uint8_t VXRB_KT_MODI = 0x80;
inline constexpr std::uint8_t VXRB_KT_REGIST = 0x81;
inline constexpr std::uint8_t VXRB_KT_CONN = 0x82;
inline constexpr std::uint8_t VXRB_KT_TRENN = 0x83;
inline constexpr std::uint8_t VXRB_KT_DATA = 0xC0;
// Commands received from the relay server.
inline constexpr std::uint8_t VXRB_TK_IDLE = 0;
inline constexpr std::uint8_t VXRB_TK_MPASS = 1;
inline constexpr std::uint8_t VXRB_TK_TRVXR = 2;
inline constexpr std::uint8_t VXRB_TK_CONN = 3;
inline constexpr std::uint8_t VXRB_TK_TRENN = 4;
inline constexpr std::uint8_t VXRB_TK_DATA = 0x40;

// Payload sizes.
inline constexpr std::size_t ModiSize = 24;
inline constexpr std::size_t RegistSize = 36;
inline constexpr std::size_t RegistUserTextSize = 12;
inline constexpr std::size_t ConnSize = 13;
inline constexpr std::size_t MpassSize = 29;
inline constexpr std::size_t TrennSize = 1;
inline constexpr std::size_t LoginWords = 6;
inline constexpr std::size_t LoginPasswordSize = 4 * LoginWords;

// The main window's relay message kind: which message the next send builds.
enum Kind : int {
    KindNone = 0,
    KindOpen = 1,       // VXRB_KT_MODI
    KindRegister = 2,   // VXRB_KT_REGIST sent
    KindData = 3,       // VXRB_KT_DATA
    KindDisconnect = 4, // VXRB_KT_TRENN
    KindConnect = 5,    // VXRB_KT_CONN
    KindRegistered = 6,
};

// Every password word of the login response is combined with this mask; a relay server must use
// the same.
inline constexpr std::uint32_t LoginMask = 0x6B3D94E5;

// The relay key constant: 32 hexadecimal digits, a setting with this default; a relay server must
// use the same.
inline constexpr const char* KeyConstantSection = "VXR";
inline constexpr const char* KeyConstantKey = "KeyConst";
inline constexpr const char* DefaultKeyConstant = "4E1F83A6C07D295BE3146AD8B5902C7F";

} // namespace VxrProtocol
