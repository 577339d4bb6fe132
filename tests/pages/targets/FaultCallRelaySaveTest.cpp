/*
 * Fills three pages through their controls, saves the configuration to a file, reads it back and
 * compares the fields. Each page lives in its own block and puts its values into the working image
 * with TransferData(1) before it is destroyed. Between saving and opening, the three tables are
 * overwritten, so the values checked at the end must come from the file. A fresh fault call page
 * then shows that the stored numbers lead back to the right target names.
 */
#include "model/FieldText.h"
#include "model/NewConfiguration.h"
#include "model/OptionFlags.h"
#include "pages/lines/FrameEinzelMelder.h"
#include "pages/targets/Framestoerruf_kwod.h"
#include "pages/targets/Framevxr.h"
#include "pages/targets/Msgcheckcfgbeforstore.h"
#include "shell/Globalfkt.h"
#include "tests/support/PageHarness.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QPushButton>
#include <QTextEdit>

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

class FaultCallRelaySaveTest : public PageHarness {
protected:
    ConfigImage& Image() { return form->WorkingImage; }

    // Takes the page over, places it in the form and hands it back. The caller keeps ownership, so
    // the page is destroyed at the end of the caller's block.
    template <typename Page> std::unique_ptr<Page> Open(std::unique_ptr<Page> page) {
        form->PlaceFrame(page.get());
        return page;
    }
    static Edit* EditIn(QWidget* root, const char* name) { return gui::Find<Edit>(root, name); }
    static ComboBox* ListIn(QWidget* root, const char* name) { return gui::Find<ComboBox>(root, name); }

    // The old text is selected first, so the first typed character replaces it instead of being
    // added to it.
    void Retype(Edit* edit, const QString& text) {
        gui::MoveFocus(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(FaultCallRelaySaveTest, FaultCallsRelayServerAndSingleDetectorsReadBack) {
    Configuration configuration;
    NewConfigurationChoice choice;
    choice.ConfigType = 2;
    choice.IpType = 2;
    choice.SystemName = "Kunde";
    ASSERT_TRUE(BuildNewConfiguration(configuration.Image, configuration.Options, choice));
    configuration.Options.NslChannelOn = 1;
    configuration.Options.FeatureBits |= FeatureFlag::KwodFaultCalls | FeatureFlag::DnsNames;
    const char* names[] = {"Zentrale", "Leitstelle"};
    for (int t = 0; t < 2; ++t) {
        NslTargetEntry& target = configuration.Image.NslTargetTable[t];
        // Target 1 is the one with an address and port, target 2 has a phone number. The lists and
        // the stored fields count targets from 1, with 0 for none.
        SetText(target.Name, names[t]);
        // The KWOD flag belongs to targets over IP.
        SetText(target.CallNumber[0], t == 0 ? "10.1.2.3:9000" : "0405678");
        target.PathSelect = t == 0 ? 1 : 0;
        target.LinkOption = t == 0 ? 1 : 0;
    }
    Load(configuration);

    {
        auto page = Open(std::make_unique<TFrameStroerrufKWOD>(form.get()));
        QWidget* rec = gui::Find<QWidget>(page.get(), "Rec1");
        // Entry 1 is "Zentrale", the target in table row 0. It is stored as KwodTarget 1.
        gui::Choose(ListIn(rec, "CoBoxKWODZiel"), 1);
        Retype(EditIn(rec, "EditStd1"), "2");
        Retype(EditIn(rec, "EditMin1"), "30");
        Retype(EditIn(rec, "EditIntv1"), "10");
        Retype(EditIn(rec, "EditIntv1bis"), "20");
        // The second window takes 99 hours and 99 minutes. The 99 is above the 59 minutes of an
        // hour and still has to be stored unchanged.
        Retype(EditIn(rec, "EditStd2"), "99");
        Retype(EditIn(rec, "EditMin2"), "99");
        Retype(EditIn(rec, "EditIntv2"), "60");
        Retype(EditIn(rec, "EditDelay"), "5");
        Retype(EditIn(rec, "EditDelayBis"), "8");
        // One click changes the unit of the delay, which is read back below as DelayUnit 1 and as
        // the minute label on the button.
        gui::Click(gui::Find<QPushButton>(rec, "ButtonSekMin"));
        gui::Choose(ListIn(rec, "CBoxR2WegZ1"), 2);
        gui::Choose(ListIn(rec, "CBoxR2WegZ2"), 1);
        page->TransferData(1);
        ASSERT_FALSE(form->StoreError) << page->ProblemList->RichEditMsg->toPlainText().toStdString();
    }
    {
        auto page = Open(std::make_unique<TFrame_VXR>(form.get(), 0));
        QWidget* row = gui::Find<QWidget>(page.get(), "FrameVXRZ1");
        Retype(EditIn(row, "EditName1"), "Relais");
        Retype(EditIn(row, "EditVXRAdr"), "relay.example.de:4000");
        Retype(EditIn(row, "EditVXRId"), "123456789012");
        gui::Find<CheckBox>(row, "ChBoxOpt1")->SetChecked(true);
        page->TransferData(1);
        ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    }
    {
        auto page = Open(std::make_unique<TFrameEinzelMelder>(form.get()));
        gui::Choose(ListIn(page.get(), "CBoxNSLL1Z1"), 2);
        // The number at the end of the list's name counts from 1, so Z4 fills Destination[3]. Z2
        // and Z3 stay untouched, and Destination[1] must read back as 0.
        gui::Choose(ListIn(page.get(), "CBoxNSLL1Z4"), 1);
        gui::Find<CheckBox>(page.get(), "ChBoxNslOne")->SetChecked(true);
        page->TransferData(1);
        ASSERT_FALSE(form->StoreError);
    }
    // A copy from before the tables are overwritten. It supplies the expected value of Direction,
    // which the test never enters itself.
    const ConfigImage saved = Image();

    std::filesystem::copy_file(ShippedLanguageFile().parent_path() / "KorvelNG.fmt", dir / "KorvelNG.fmt");
    const QString path = QString::fromStdString((dir / "Kunde.ISDNIP").string());
    ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, path)) << Messages().join("|").toStdString();
    // A field that the reader skips keeps 0x5A, which is 90 in a single byte and matches no
    // expected value. Filling with zeros would hide such a field wherever 0 is expected.
    std::memset(Image().FaultCallTable, 0x5A, sizeof Image().FaultCallTable);
    std::memset(Image().VxrTargetTable, 0x5A, sizeof Image().VxrTargetTable);
    std::memset(&Image().SingleDetectorBlock, 0x5A, sizeof Image().SingleDetectorBlock);
    ASSERT_EQ(form->OpenConfigurationFile(path), 0) << Messages().join("|").toStdString();

    const FaultCallRecord& call = Image().FaultCallTable[0];
    EXPECT_EQ(call.KwodTarget, 1);
    EXPECT_EQ(call.Window[0].DurationHours, 2);
    EXPECT_EQ(call.Window[0].DurationMinutes, 30);
    EXPECT_EQ(call.Window[0].IntervalMin, 10);
    EXPECT_EQ(call.Window[0].IntervalMax, 20);
    EXPECT_EQ(call.Window[1].DurationHours, 99);
    EXPECT_EQ(call.Window[1].DurationMinutes, 99);
    EXPECT_EQ(call.Window[1].IntervalMin, 60);
    EXPECT_EQ(call.DelayMin, 5);
    EXPECT_EQ(call.DelayMax, 8);
    EXPECT_EQ(call.DelayUnit, 1);
    EXPECT_EQ(call.Targets[0], 2);
    EXPECT_EQ(call.Targets[1], 1);
    // The ten target slots that were never chosen must come back as 0 and not as the fill pattern.
    for (int k = 2; k < 12; ++k) {
        EXPECT_EQ(call.Targets[k], 0);
    }
    const VxrTargetEntry& relay = Image().VxrTargetTable[0];
    EXPECT_EQ(TextOf(relay.Name), "Relais");
    EXPECT_EQ(TextOf(relay.Address), "relay.example.de:4000");
    EXPECT_EQ(TextOf(relay.Id), "123456789012");
    EXPECT_EQ(relay.Option, 1);
    EXPECT_EQ(relay.Direction, saved.VxrTargetTable[0].Direction);
    const SingleDetectorBlock& detectors = Image().SingleDetectorBlock;
    EXPECT_EQ(detectors.Destination[0], 2);
    EXPECT_EQ(detectors.Destination[3], 1);
    EXPECT_EQ(detectors.Destination[1], 0);
    EXPECT_EQ(detectors.Option1, 1) << "stored 1 while the Nak column is off";
    EXPECT_EQ(detectors.Option2, 1);
    EXPECT_EQ(Image().NslTargetTable[0].LinkOption, 1);
    // The option that belongs to the fault calls has to survive the file as well, in the option
    // block and not in the image.
    EXPECT_NE(form->WorkingOptionBlock.FeatureBits & FeatureFlag::KwodFaultCalls, 0);

    // The new page sees just the reopened data. It turns KwodTarget 1 back into "Zentrale" and
    // Targets[0] = 2 into "Leitstelle".
    auto page = Open(std::make_unique<TFrameStroerrufKWOD>(form.get()));
    QWidget* rec = gui::Find<QWidget>(page.get(), "Rec1");
    EXPECT_EQ(ListIn(rec, "CoBoxKWODZiel")->Text(), "Zentrale");
    EXPECT_EQ(EditIn(rec, "EditMin1")->text(), "30");
    EXPECT_EQ(ListIn(rec, "CBoxR2WegZ1")->Text(), "Leitstelle");
    EXPECT_EQ(gui::ValueOf(rec, "ButtonSekMin"), Text("Routine", "Label2WayMin"));
}

} // namespace
