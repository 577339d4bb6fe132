// How key names are matched: any case, blanks around them, repeated keys and sections, numbers in
// and out of range, Windows-1252 and UTF-8 files. Each file is applied to a filled image; the
// expected records are the filled ones with the fields the keys name set by hand.
#include "tests/servicecenter/update/UpdateFixture.h"

#include "model/FieldText.h"
#include "model/RemoteAccessFlags.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks how key names and values in the text of an update file reach the records, with
// hand-written contents that mix letter case, repeats, odd numbers and two encodings. NamesCases
// supplies the cases, and the test parses each File and applies it to freshly filled records. Want
// sets the expected fields directly on copies of those filled records, and both pairs are then
// compared byte by byte. ConfigType has to be in the image before the copies are made, because it
// selects the remote-access blocks that a file can set.
struct NamesCase {
    const char* Label;
    std::string File;
    std::int32_t ConfigType;
    std::function<void(ConfigImage&, OptionBlock&)> Want;
};

// File texts are spelled with byte escapes where the encoding matters, so \xFC is one Windows-1252
// byte and \xC3\xB6 is a two-byte UTF-8 letter. Numbers in key names count from 1 and table
// indexes from 0: setledlinr3 lands in LineNslTable[2].
std::vector<NamesCase> NamesCases() {
    return {
        {"line keys in any case with blanks around them; numbers out of range or with a leading zero "
         "are no keys; the first of a repeated key counts",
         "[linie]\r\n"
         "  setledlinr3 = 7\r\n"
         "LINR1DEST1=5\r\n"
         "LiNr256Dest8 =9\r\n"
         "SetLedLiNr256=4\r\n"
         "\tLiNr3Dest3\t=  -5\r\n"
         "LiNr0Dest1=1\r\nLiNr257Dest1=1\r\nLiNr1Dest9=1\r\nLiNr1Dest0=1\r\nLiNr01Dest1=1\r\n"
         "LiNr1Dest01=1\r\nSetLedLiNr0=1\r\nSetLedLiNr01=1\r\nSetLedLiNr257=1\r\nSetLedLiNr1000=1\r\n"
         "LiNr2560Dest1=1\r\nLiNr1 Dest2=1\r\nLiNr+1Dest1=1\r\nLiNr1Dest2x=1\r\nSetLedLiNr=1\r\n"
         "LiNrDest1=1\r\nLiNr1Dest=1\r\nxLiNr1Dest3=1\r\nLiNr1D\xE9st4=1\r\n"
         "LiNr1Dest1=6\r\n"
         "linr3dest3=6\r\n"
         "LiNr2Dest2=**\r\n"
         "LiNr2Dest3=\r\n"
         "LiNr10Dest3=x\r\n"
         "LiNr100Dest4=\"12\"\r\n"
         "; LiNr1Dest5=1\r\n"
         "LiNr1Dest6\r\n",
         3,
         [](ConfigImage& image, OptionBlock&) {
             image.LineNslTable[2].FlagC = 7;
             // LINR1DEST1=5 comes before LiNr1Dest1=6, so 5 stays although the two spellings
             // differ in case.
             image.LineNslTable[0].Target[0] = 5;
             image.LineNslTable[255].Target[7] = 9;
             image.LineNslTable[255].FlagC = 4;
             image.LineNslTable[2].Target[2] = -5;
             // The value x is no number and is stored as 0, unlike "**" or an empty value, which
             // leave the field alone. The fill has no zero bytes, so a skipped key would show up
             // here.
             image.LineNslTable[9].Target[2] = 0;
             // The quotes around "12" are not part of the value.
             image.LineNslTable[99].Target[3] = 12;
         }},
        {"keys under a repeated line header count, the first entry wins; keys before any header are "
         "in no section",
         "LiNr7Dest7=1\n"
         "[Linie]\nLiNr4Dest4=3\n"
         "[Kunde]\nName=A\n"
         "[ LINIE ]\nLiNr4Dest4=8\nLiNr5Dest5=2\nSetLedLiNr6=1\n"
         "[Kunde]\nName=B\nOrt=C\n",
         3,
         [](ConfigImage& image, OptionBlock& options) {
             // The 8 under the second header loses to the 3 under the first, while LiNr5Dest5 and
             // SetLedLiNr6 occur only under the second and still count.
             image.LineNslTable[3].Target[3] = 3;
             image.LineNslTable[4].Target[4] = 2;
             image.LineNslTable[5].FlagC = 1;
             // Name keeps A from the first [Kunde], and Ort comes from the second one. Index 4 of
             // CustomerText is the city, index 0 the name.
             SetText(CustomerText(options.CustomerRecord, 0), "A");
             SetText(CustomerText(options.CustomerRecord, 4), "C");
         }},
        {"the other sections in a Windows-1252 file: any case, blanks, \"**\" and empty values, repeats",
         "[ kunde ]\n NAME = M\xFCller\nfirma=**\nStrasse=\nOrt=Bonn\nort=K\xF6ln\n"
         "[SYSTEM]\nspgst\xF6 = 0\nWEG1VERZ=12\nweg1verz=13\n"
         "[weg]\nipadresse = 10.1.2.3\ngsm_modemtyp=2\nGateway=**\n"
         "[Ziele]\nziel1_id=ABC\nZiel2_ID=\nZIEL1_RUF_ADR2 = 0301234\nziel3_rerout=2\n"
         "ziel4_schlverrufnr3=77\nZiel1_SchlVerDauer5=1\n"
         "[SysMeld]\nmeldartsabo=1F\nsytemmdest8=3\nEreignisRevision=1\n"
         "[Routine]\nRO1AUSLZEIT=0\nro1auslmin=0\nro2auslzeit=5\nst\xF6rrdest1=300\nST\xD6RRDEST2 = 7\n"
         "activatest\xF6r2weg=1\nRo3IntvTage=1\n"
         "[Fernzu]\nremoteactiv=1\nnrgsm2=0170\nnripadr1=192.168.0.1\nservgsm4=5\nNrGSM5=1\n",
         3,
         [](ConfigImage& image, OptionBlock& options) {
             SetText(CustomerText(options.CustomerRecord, 0), "M\xFCller");
             SetText(CustomerText(options.CustomerRecord, 4), "Bonn");
             image.SystemSettings.SpgStoer = 0;
             image.SystemSettings.SumDelayWay1 = 12;
             const std::uint8_t wan[4] = {10, 1, 2, 3};
             std::copy(std::begin(wan), std::end(wan), image.IpPathBlock.WanAddress1);
             image.GsmPathBlock.ModemType = 2;
             SetText(image.NslTargetTable[0].Identifier[0], "ABC");
             // An empty Ziel2_ID does not leave the field as it was: target 2 takes over the
             // identifier of target 1, here ABC.
             SetText(image.NslTargetTable[1].Identifier[0], "ABC");
             SetText(image.NslTargetTable[0].CallNumber[1], "0301234");
             // The file value is multiplied by 60 before it is stored, so 2 becomes 120.
             image.NslTargetTable[2].IpTiming1 = 120;
             SetText(image.NslTargetTable[3].TrustCentre[2].TcId, "77");
             // MeldArt values are read as hexadecimal, so 1F is 31. The code for Sabo sits in slot
             // 10, which is index 9.
             image.SysMsgNslTable[0].MessageCode[9] = 0x1F;
             image.SysMsgNslTable[0].TargetNo[7] = 3;
             image.SysMsgNslTable[0].EventEnabled[8] = 1;
             image.RoutineNslTable[0].StartHour = 0;
             image.RoutineNslTable[0].StartMinute = 0;
             // An hour is stored one higher than in the file, so 5 becomes 6. A file value of 0
             // stays 0, as the first call shows for both hour and minute.
             image.RoutineNslTable[1].StartHour = 6;
             // Each of these targets is a single byte, so 300 keeps only its low byte: 300 - 256 =
             // 44.
             image.RoutineTwoWayRecord.Targets[0] = 44;
             image.RoutineTwoWayRecord.Targets[1] = 7;
             options.TwoWayRoutineOn = 1;
             options.RemoteAccessMode = 1;
             SetText(image.GsmRemoteTable[1].Number, "0170");
             const std::uint8_t remote[4] = {192, 168, 0, 1};
             std::copy(std::begin(remote), std::end(remote), image.IpRemoteTable[0].Address);
             image.GsmRemoteTable[3].*RemoteAccessFlags<GsmRemoteEntry>::RemoteAccess = 5;
         }},
        {"a UTF-8 file: keys are matched by their UTF-8 bytes, values are read as UTF-8",
         "[Kunde]\nName=J\xC3\xB6rg\n"
         "[System]\nSpgSt\xC3\xB6=0\n"
         "[Routine]\nST\xC3\x96RRDEST2=7\nSt\xC3\xB6rRDest3=9\n"
         "[Linie]\nlInR2dEsT1=4\nSetLedLiNr\xC3\xB6=1\n",
         3,
         [](ConfigImage& image, OptionBlock& options) {
             SetText(CustomerText(options.CustomerRecord, 0), "J\xF6rg");
             image.SystemSettings.SpgStoer = 0;
             // Only Dest3 is set. The key for Dest2 is written with a capital Ö, whose UTF-8 bytes
             // differ from those of the small letter, so it is not recognised and Targets[1] keeps
             // its fill.
             image.RoutineTwoWayRecord.Targets[2] = 9;
             image.LineNslTable[1].Target[0] = 4;
         }},
        {"a PSTN type reads the PSTN and GSM blocks only",
         "[fernzu]\nnrisdnpstnatln1=123\nNrISDNMsn1=X\nnrgsm1=5\nnripadr1=1.2.3.4\nservisdnpstn1=3\n"
         "ServIpAdr1=1\n",
         4,
         [](ConfigImage& image, OptionBlock&) {
             // With type 4 the shared ISDN/PSTN number key fills the PSTN table. The MSN key and
             // both IP keys have no effect.
             SetText(image.PstnRemoteTable[0].Number, "123");
             image.PstnRemoteTable[0].*RemoteAccessFlags<PstnRemoteEntry>::RemoteAccess = 3;
             SetText(image.GsmRemoteTable[0].Number, "5");
         }},
        {"an ISDN type reads the ISDN block only",
         "[Fernzu]\nNrISDNPSTNATln2=9\nnrisdnmsn2=Y\nNrGSM1=5\nNrIPAdr1=1.2.3.4\n", 0,
         [](ConfigImage& image, OptionBlock&) {
             // With type 0 the same kind of number key goes to the ISDN table instead, and the MSN
             // is stored in Name.
             SetText(image.IsdnRemoteTable[1].Number, "9");
             SetText(image.IsdnRemoteTable[1].Name, "Y");
         }},
        {"sections and keys of other names change nothing",
         "[Linien]\nLiNr1Dest1=1\n[Kunden]\nName=X\n[Linie]\nLiNr1Dest1x=1\nName=X\n[Kunde]\nLiNr1Dest1=1\n",
         3, [](ConfigImage&, OptionBlock&) {}},
    };
}

using UpdateKeyNames = UpdateFixture;

TEST_F(UpdateKeyNames, EachFileSetsExactlyTheFieldsItsKeysName) {
    for (const NamesCase& c : NamesCases()) {
        // Refilling for each case keeps fields set by one file from hiding a missing write in the
        // next. The type is set afterwards, since the fill would overwrite it.
        FillPattern(*image);
        FillPattern(*options);
        image->SystemTypeWords.ConfigType = c.ConfigType;
        auto wantImage = std::make_unique<ConfigImage>(*image);
        auto wantOptions = std::make_unique<OptionBlock>(*options);
        c.Want(*wantImage, *wantOptions);

        // Parsing from the string bypasses the file system and the conversion tools, so the bytes
        // of File, line ends included, arrive unchanged.
        UpdateFile::Parse(c.File).ApplyTo(*image, *options);
        ExpectBytes(BytesOf(*image), BytesOf(*wantImage), "image", c.Label);
        ExpectBytes(BytesOf(*options), BytesOf(*wantOptions), "option block", c.Label);
    }
}

} // namespace
