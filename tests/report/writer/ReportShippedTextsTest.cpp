/*
 * Writes many reports with the language file from the source tree and expects that no text lookup
 * fails. FillEverything sets fields that bring in optional lines, MissingAfterReports connects the
 * input to the real texts and runs the caller's variations, and the test varies type, subtype,
 * mode and panel fields in between. The missing keys are gathered in static state of
 * LanguageTexts, so the list is cleared before the first report and read after the last.
 */
#include "tests/report/writer/SystemReportFixture.h"

namespace {

// The shipped language file holds every key the blocks read, over the configuration types, IP types
// and modes that decide which lines are written.
class ShippedTexts : public SystemReportFixture {
protected:
    void FillEverything() {
        options.NslChannelOn = 1;
        options.SmsChannelOn = 1;
        options.VoiceChannelOn = 1;
        options.NakPort = 1;
        options.ExternalLed = 1;
        options.X31Options = 1;
        options.LineFunctionOption = 1;
        options.DeviceFamily = 2;
        main.PppFlag = true;
        main.PravoMode = true;
        main.GofDeviceType = true;
        image->IsdnPathBlock.Protokoll = 1;
        image->X31PathBlock.X31Activ = 1;
        image->PstnPathBlock.PstnActiv = 1;
        // An SMS centre gets a target number in every ISDN slot, but only in the first PSTN slot.
        for (SmsServerEntry& centre : image->IsdnPathBlock.SmsServer) {
            SetText(centre.SmsServZiel, "0190");
        }
        SetText(image->PstnPathBlock.SmsServer[0].SmsServZiel, "0190");
        image->SystemSettings.Com2Function = 7;
        image->SystemSettings.Com3Function = 4;
        image->SystemFlagsTail.PanelInterface = 1;
        image->NslTargetTable[0].TargetKind = 2;
        // Gives each slot from 1 on a board type equal to its index, so one report covers the
        // types 1 to BoardSlotCount - 1. Slot 0 is left alone.
        for (std::size_t k = 1; k < BoardSlotCount; ++k) {
            image->BoardSlotTable[k].BoardType = static_cast<std::int32_t>(k);
        }
        // The name is needed: targets without one are skipped together with their rows.
        SetText(image->PppTargetTable[0].Name, "Ziel");
        image->PppTargetTable[0].Mode = 1;
        SetAddress(image->PppTargetTable[0].Address1, 1, 2, 3, 4);
        image->IpLanBlock.TcpActiv = 2;
        image->IpLanBlock.LanNameOn = 1;
        SetAddress(image->VpnTable[0].OwnIpAddress, 10, 0, 0, 1);
        SetText(image->VpnTable[0].NetName1, "Netz");
        SetAddress(image->PortForwardTable[0].Address, 10, 0, 0, 2);
        image->PortForwardTable[0].Port1 = 80;
        image->PortForwardTable[0].Port2 = 80;
        image->AlarmBoxBlock.AlarmBoxPort = 53240;
        options.RemoteAccessMode = 1;
        // One released line makes the release row print a number instead of the text for no
        // restriction.
        image->LineTable[0].Kind = 1;
        image->SystemFlagsTail.PanelOption = 1;
        image->SystemTypeWords.PanelVariantOption = 1;
        image->IsdnRemoteTable[0].FlagA = 1;
        // Together with entry 0, whose Kind is not set here, this brings rows with two different
        // acknowledgement kinds into the report.
        image->IsdnRemoteTable[1].Kind = 1;
        image->IsdnRemoteTable[1].FlagA = 1;
        image->PstnRemoteTable[0].FlagA = 1;
        image->GsmRemoteTable[0].FlagA = 1;
        image->IpRemoteTable[0].FlagA = 1;
    }
    std::vector<std::string> MissingAfterReports(const std::function<void()>& vary) {
        // Reads the real resource file instead of the language file that the fixture writes for
        // other tests.
        const LanguageTexts shipped(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.txt");
        const IniFile settings(dir / "KorvelNG.ini");
        const IniFile blockSelection(dir / "Korv_Cfg.ini");
        input.Image = image.get();
        input.Options = &options;
        input.Main = &main;
        // The input points to locals of this function, so reports may be written only inside vary;
        // afterwards these pointers are no longer valid.
        input.Texts = &shipped;
        input.Settings = &settings;
        input.BlockSelection = &blockSelection;
        // The list is static and may hold keys from earlier lookups, so it is emptied just before
        // the reports.
        LanguageTexts::ClearMissingKeys();
        vary();
        return LanguageTexts::MissingKeys();
    }
    // Hides the fixture's own input, so every pointer the reports need is set in
    // MissingAfterReports.
    ReportInput input;
};

TEST_F(ShippedTexts, NoKeyOfTheBlocksIsMissing) {
    FillEverything();
    // A failed ASSERT_TRUE leaves only this lambda. The missing keys are still returned and
    // checked afterwards.
    const auto missing = MissingAfterReports([this] {
        // Twelve types, four subtypes and two modes make 96 reports.
        for (int type = 0; type < 12; ++type) {
            for (const int subType : {0, 2, 4, 5}) {
                for (const bool alarmBox : {false, true}) {
                    image->SystemTypeWords.ConfigType = type;
                    image->SystemTypeWords.ConfigSubType = subType;
                    main.AlarmBoxMode = alarmBox;
                    // An incomplete report may have looked up fewer keys, so an empty list would
                    // prove less.
                    ASSERT_TRUE(WriteReport(input).Complete);
                }
            }
        }
        // The loops leave type 11, subtype 5 and alarm-box mode set, and the five reports from
        // here on run with those values.
        image->SystemFlagsTail.PanelInterface = 0;
        image->SystemTypeWords.PanelVariant = 1;
        image->SystemTypeWords.GmaVariant = 1;
        ASSERT_TRUE(WriteReport(input).Complete);
        image->SystemTypeWords.PanelVariant = 2;
        image->SystemTypeWords.GmaVariant = 2;
        ASSERT_TRUE(WriteReport(input).Complete);
        image->SystemTypeWords.GmaVariant = 0;
        image->IsdnPathBlock.Protokoll = 2;
        ASSERT_TRUE(WriteReport(input).Complete);
        image->SystemTypeWords.PanelVariant = 1;
        ASSERT_TRUE(WriteReport(input).Complete);
        image->SystemTypeWords.PanelVariant = 0;
        ASSERT_TRUE(WriteReport(input).Complete);
    });
    EXPECT_THAT(missing, ::testing::IsEmpty());
}

} // namespace
