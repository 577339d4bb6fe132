/*
 * Decodes the overall device state: queues, supply, keys, network, radios and boards. Layouts that
 * occur twice go through helpers: Path reads a pair of bytes at a given offset, and Radio takes a
 * table of offsets because the two radios are not laid out alike. Missing bytes read as 0 or
 * false.
 */
#include "service/replies/SystemStatusRecord.h"

namespace ServiceReplies {

namespace {

constexpr std::size_t ProviderWidth = 21;

// Splits two packed bytes; the results fill PathStatus by position, so their order must match its
// members. For a first byte of 0x92 the low nibble is 2, bits 4-5 give 1, bit 6 is clear and bit 7
// set. A second byte of 0x8B gives 3, then 1, then true.
PathStatus Path(const ReplyBytes& r, std::size_t at) {
    const std::uint8_t path = r.U8(at);
    const std::uint8_t connection = r.U8(at + 1);
    return {static_cast<std::uint8_t>(path & 0x0F),
            static_cast<std::uint8_t>(path >> 4 & 3),
            r.Bit(at, 6),
            r.Bit(at, 7),
            static_cast<std::uint8_t>(connection & 7),
            static_cast<std::uint8_t>(connection >> 3 & 7),
            r.Bit(at + 1, 7)};
}

// The offsets of one radio's fields.
struct RadioFields {
    std::size_t Level, SignalCode, Registration, Provider, Measurement;
};
// Values are assigned in member order. The provider text at 60 is 21 bytes wide and so ends right
// before the measurement byte at 81.
constexpr RadioFields GsmFields{8, 57, 58, 60, 81};
// Here the level lies behind the other fields, not before them as for the first radio.
constexpr RadioFields UmtsFields{115, 89, 90, 92, 113};

RadioStatus Radio(const ReplyBytes& r, const RadioFields& f) {
    return {r.U8(f.Level), r.U8(f.SignalCode), r.U8(f.Registration), r.Text(f.Provider, ProviderWidth),
            r.Bit(f.Measurement, 2)};
}

} // namespace

SystemStatusRecord SystemStatusRecord::Decode(std::span<const std::uint8_t> record) {
    const ReplyBytes r(record, Size);
    SystemStatusRecord out;
    out.Length = {r.Received(), r.Short()};
    out.NslWaiting = r.Bit(1, 0);
    out.SmsWaiting = r.Bit(1, 1);
    out.VoiceWaiting = r.Bit(1, 2);
    out.QueueDisturbed = r.Bit(1, 7);
    out.MaintenanceOn = r.Bit(2, 0);
    out.MainsSupervised = r.Bit(2, 1);
    out.MainsPresent = r.Bit(2, 2);
    out.BatteryPresent = r.Bit(2, 3);
    out.ClockSet = r.Bit(2, 4);
    out.ConnectionCheckFailed = r.Bit(2, 6);
    out.HardwareFault = r.Bit(2, 7);
    out.KeyManuChias = r.U8(3) & 3;
    // The shift binds before the mask: 0x0D gives 1 for the line above and 3 here.
    out.KeyManuAES = r.U8(3) >> 2 & 3;
    out.AlarmBoxInput = r.Bit(3, 4);
    out.TriggeredSlots = r.U16(4);
    out.DisturbedSlots = r.U16(6);
    out.Path1 = Path(r, 9);
    out.Path2 = Path(r, 11);
    out.KeysAvailable = r.U16(13);
    out.KeysValid = r.U16(15);
    out.DhcpAddress = r.Bit(17, 0);
    out.DhcpTimeServer = r.Bit(17, 1);
    out.DhcpNameServers = r.Bit(17, 2);
    out.LinkUp = r.Bit(18, 7);
    out.IpAddress = r.Array<4>(21);
    out.SubnetMask = r.Array<4>(25);
    out.Gateway1 = r.Array<4>(29);
    out.Gateway2 = r.Array<4>(33);
    out.NameServer1 = r.Array<4>(37);
    out.NameServer2 = r.Array<4>(41);
    out.TimeServer = r.Array<4>(45);
    out.MacAddress = r.Array<6>(49);
    out.Gsm = Radio(r, GsmFields);
    out.FaultCallStates = r.U8(88);
    out.Umts = Radio(r, UmtsFields);
    out.MobileMode = r.U8(116);
    out.MaintenanceMinutes = r.U16(117);
    out.BoardTypeCodes = r.Array<16>(119);
    for (std::size_t k = 0; k < out.BoardVersions.size(); ++k) {
        // One array of single bytes is followed by one of signed pairs: board 1 takes bytes 136,
        // 153 and 154. The single bytes have room for 16 boards before the pairs begin at 151.
        out.BoardVersions[k] = {r.U8(135 + k), r.S8(151 + 2 * k), r.S8(152 + 2 * k)};
    }
    return out;
}

} // namespace ServiceReplies
