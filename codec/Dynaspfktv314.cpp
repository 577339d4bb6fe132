/*
 * Decodes one NSL target record of the older layout into the target: path and kind first, then the
 * IP record with its trust centres where type and path call for them, and the identifiers last.
 */
#include "codec/Dynaspfktv314.h"

#include "codec/ByteOrder.h"
#include "codec/EarlyRecords.h"

namespace {

constexpr std::size_t IpRecordAt = 24;
constexpr std::size_t TrustCentreReferencesAt = 26;
constexpr std::size_t RetryMinutesAt = 42;
constexpr std::size_t KindValueAt = 72;

// Reference k takes its trust-centre record straight from trust-centre slot k.
void DecodeDirectTrustCentres(EarlyContext& context, std::span<const std::uint8_t> record,
                              NslTargetEntry& target) {
    for (std::size_t k = 0; k < CallNumberCount; ++k) {
        // The reference only serves as a flag: for k = 2 a value of 7 at offset 30 still selects
        // slot 2, and 0 leaves that entry untouched.
        if (GetU16(record, TrustCentreReferencesAt + 2 * k) != 0) {
            DecodeNslTrustCentre(context, k, target.TrustCentre[k]);
        }
    }
}

} // namespace

void DynaSpFktV314::DecodeNslTarget(EarlyContext& context, std::span<const std::uint8_t> record,
                                    NslTargetEntry& target) const {
    const std::int32_t pathBit = DecodeOlderNslPathAndKind(record, target);
    target.IpRetryMinutes = GetU16(record, RetryMinutesAt);
    const std::uint16_t ipRecord = GetU16(record, IpRecordAt);
    const int type = context.Decode.Image.SystemTypeWords.ConfigType;
    const bool longForm = (type == 2 && pathBit == 1) || (type == 3 && pathBit == 0);
    // Type 2 with path bit 0 gets here with longForm false, so it takes the short form and no
    // trust centres. Type 3 with path bit 1 decodes no IP record.
    if (ipRecord != 0 && (type == 2 || longForm)) {
        DecodeNslIpRecord(context, ipRecord, target, longForm, true);
        if (longForm) {
            DecodeDirectTrustCentres(context, record, target);
        }
    }
    if (target.TargetKind != 1) {
        target.KindValue = GetU16(record, KindValueAt);
    }
    DecodeNslIdentifiers(record, target, 56, 58, 60);
}
