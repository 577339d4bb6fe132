// The checks of the service center's actions: the send's number and address questions, the
// firmware version gate and the quality query's version rule.
#include "tests/servicecenter/ServiceCentreFixture.h"

#include <QRadioButton>

namespace {

// Opens the window with one posted, empty row, which the tests then overwrite case by case. The
// checks under test read two places: the table row, filled by SetRow, and the form's working
// image, filled through Image().
class ServiceActionChecksTest : public ServiceCentreFixture {
protected:
    void SetUp() override {
        ServiceCentreFixture::SetUp();
        centre = Activate();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use centre
        // without checking it.
        ASSERT_NE(centre, nullptr);
        centre->TableConVer.Append();
        ASSERT_TRUE(centre->TableConVer.Post());
    }
    // Changes only the fields given; the others keep what an earlier call wrote. The assertion
    // leaves just this helper, so a failed Post is reported but the calling test goes on.
    void SetRow(std::initializer_list<std::pair<int, std::string>> values) {
        centre->TableConVer.Edit();
        for (const auto& [field, value] : values) {
            centre->TableConVer.SetValue(field, value);
        }
        ASSERT_TRUE(centre->TableConVer.Post());
    }
    // Returns a reference to the form's own image, so what a test writes here is what the checks
    // compare the row with.
    ConfigImage& Image() { return form->WorkingImage; }

    TFormConversion_Center* centre = nullptr;
};

TEST_F(ServiceActionChecksTest, SendAsksWhenTheRowsNumberOrAddressDiffersFromTheConfiguration) {
    const struct {
        const char* name;
        const char* way;
        const char* number;
        const char* isdnOwn;
        const char* pstnOwn;
        std::array<std::uint8_t, 4> wan;
        int wanPort;
        QStringList questions;
    } cases[] = {
        {"number within own number", "ISDN", "234", "0049234", "", {}, 0, {}},
        {"number not within", "ISDN", "235", "0049234", "", {}, 0, {"ISDN: FormConversionCenter.MsgSendRufNrError"}},
        {"no own number", "ISDN", "235", "", "", {}, 0, {}},
        {"PSTN not within", "PSTN", "99", "", "0301", {}, 0, {"PSTN: FormConversionCenter.MsgSendRufNrError"}},
        {"ISDN number, PSTN own number", "ISDN", "99", "", "0301", {}, 0, {}},
        {"IP same", "IP", "10.1.2.3:5000", "", "", {10, 1, 2, 3}, 5000, {}},
        {"IP address differs", "IP", "10.1.2.4:5000", "", "", {10, 1, 2, 3}, 5000,
         {"IP: FormConversionCenter.MsgSendIPAdrError"}},
        {"IP port differs", "IP", "10.1.2.3:5001", "", "", {10, 1, 2, 3}, 5000,
         {"IP: FormConversionCenter.MsgSendIPAdrPortError"}},
        {"IP both differ", "IP", "10.9.9.9", "", "", {10, 1, 2, 3}, 5000,
         {"IP: FormConversionCenter.MsgSendIPAdrError", "IP: FormConversionCenter.MsgSendIPAdrPortError"}},
        {"WAN 0.0.0.0 and port 0", "IP", "10.9.9.9:1", "", "", {0, 0, 0, 0}, 0, {}},
    };
    // The questions belong to sending only; with this button off the check passes without asking,
    // as the end of the test shows.
    centre->RadioButtonSenden->setChecked(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetRow({{ColWeg, c.way}, {ColRufnummer, c.number}});
        // Both own numbers, the address and the port are written for each case, so nothing carries
        // over from the one before.
        SetText(Image().IsdnPathBlock.WegNr, c.isdnOwn);
        SetText(Image().PstnPathBlock.WegNr, c.pstnOwn);
        std::copy(c.wan.begin(), c.wan.end(), Image().IpPathBlock.WanAddress1);
        Image().IpPathBlock.TcpRPort = c.wanPort;
        dialogs.Clear();
        // One "No" per expected question. "No" means carry on, which is why the result is true
        // even where number or address differ.
        for (qsizetype i = 0; i < c.questions.size(); ++i) {
            dialogs.AnswerMessage(MsgResult::No);
        }
        EXPECT_TRUE(centre->CheckSendNumbers());
        EXPECT_EQ(dialogs.MessageTexts(), c.questions);
    }
    // "Yes" to a question abandons the send; the second path is checked as the first.
    SetRow({{ColWeg, "ISDN"}, {ColRufnummer, "234"}, {ColWeg2, "ISDN"}, {ColRufnummer2, "777"}});
    // Makes the first path match, 234 within 0049234, so the single question can only come from
    // the second path's 777.
    SetText(Image().IsdnPathBlock.WegNr, "0049234");
    dialogs.Clear();
    dialogs.AnswerMessage(MsgResult::Yes);
    EXPECT_FALSE(centre->CheckSendNumbers());
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"ISDN: FormConversionCenter.MsgSendRufNrError"});
    // Without the send button nothing is asked.
    centre->RadioButtonEmpf->setChecked(true);
    // The row still holds the mismatching 777, so the silence comes from the radio button and not
    // from matching numbers.
    dialogs.Clear();
    EXPECT_TRUE(centre->CheckSendNumbers());
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
}

TEST_F(ServiceActionChecksTest, FirmwareLoadNeedsVersionTwoNineAndAFile) {
    // 2.09 is the first version accepted and an empty version counts as too old. 10.02 passes
    // because the comparison is numeric; as text it would sort before 2.09.
    const struct {
        const char* version;
        bool refused;
    } cases[] = {{"2.08", true}, {"", true}, {"2.09", false}, {"10.02", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        SetRow({{ColLWVers, c.version}});
        dialogs.Clear();
        EXPECT_FALSE(centre->PrepareFirmware()) << "refused, or the file dialog cancelled";
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        // PrepareFirmware returns false in all four cases, so the kind of dialog tells them apart:
        // a message means the version was refused, a file dialog means the gate was passed and the
        // unanswered dialog was cancelled.
        EXPECT_EQ(dialogs.Shown().front().kind == ShownDialog::Kind::Message, c.refused);
        if (c.refused) {
            EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgPrgUpDateAb209"});
        }
    }
    // The row still carries 10.02 from the last case, so the version gate is open for the file
    // checks that follow.
    std::filesystem::create_directories(dir / "Betriebssoftware");
    TempDir::WriteFile(dir / "Betriebssoftware" / "lw.bin", "x");
    dialogs.AnswerFile(QString::fromStdString((dir / "Betriebssoftware" / "fehlt.bin").string()));
    // Clears the record of shown dialogs but not the queued file answer; the missing-file message
    // below depends on that answer.
    dialogs.Clear();
    EXPECT_FALSE(centre->PrepareFirmware());
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgKeinPrgUpFile"});
    const QString file = QString::fromStdString((dir / "Betriebssoftware" / "lw.bin").string());
    dialogs.AnswerFile(file);
    EXPECT_TRUE(centre->PrepareFirmware());
    // The file and the job code are checked only after the successful call, when version and file
    // have both been accepted.
    EXPECT_EQ(centre->FirmwareFile, file);
    EXPECT_EQ(centre->JobCode, 2);
}

// The version is compared as a number: 10.02 is later than 5.14.
TEST_F(ServiceActionChecksTest, QualityQueryFollowsFirmwareFiveFourteenAndTheGsmTypes) {
    // Both conditions must hold. 5.14 is included and 5.13 is not, with the type fixed at 1; at
    // 5.54 types 10 and 11 are due while 0, 2, 5, 6 and 9 are not. An empty version is never due,
    // even for type 1.
    const struct {
        const char* version;
        int type;
        bool due;
    } cases[] = {
        {"5.14", 1, true},  {"5.13", 1, false}, {"10.02", 1, true}, {"5.54", 11, true}, {"5.54", 10, true},
        {"5.54", 0, false}, {"5.54", 2, false}, {"5.54", 5, false}, {"5.54", 6, false}, {"5.54", 9, false},
        {"", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " type " + std::to_string(c.type));
        SetRow({{ColLWVers, c.version}});
        // The version comes from the table row but the type from the working image, so each case
        // has to set both.
        Image().SystemTypeWords.ConfigType = c.type;
        EXPECT_EQ(centre->QualityQueryDue(), c.due);
    }
}

} // namespace
