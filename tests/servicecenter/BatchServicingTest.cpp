// The service center's batch run end to end: the real main window and service center window on the
// offscreen platform, devices of the device simulator's direct mode on loopback TCP, the window's
// timers and waits on the test clock.

#include "link/Cfgdatenfkt.h"
#include "link/ManualSessionClock.h"
#include "tests/link/SessionLoopback.h"
#include "tests/link/UrdoFake.h"
#include "link/UrdoPort.h"
#include "link/forms/Formterm.h"
#include "tests/servicecenter/ServiceCentreFixture.h"
#include "tools/devsim/DirectStore.h"
#include "tools/devsim/TransferStore.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

using devsim::DeviceOptions;
using linktest::LoopbackDevice;

constexpr int ProviderReplySize = 179;

// A device of the type: its identification and the configuration it holds, written by the codec.
DeviceOptions Device(const std::filesystem::path& folder, int type, const std::string& serial,
                     const std::string& systemName, const std::string& customer) {
    DeviceOptions options = linktest::DirectDevice();
    options.Identity.TypeId = 0x0000B000u | static_cast<std::uint32_t>(type);
    options.Identity.Serial = serial;
    const std::filesystem::path image = folder / (systemName + ".img");
    WriteCustomerFile(image, {type, systemName, customer, ""});
    const std::string bytes = TempDir::ReadFile(image);
    auto store = std::make_shared<devsim::DirectStore>();
    store->Areas[1].assign(bytes.begin(), bytes.end());
    options.Data = store;
    return options;
}

std::vector<std::uint8_t> ProviderAnswer(std::uint8_t quality, std::uint8_t next) {
    std::vector<std::uint8_t> answer(ProviderReplySize, 0);
    answer[177] = quality;
    answer[178] = next;
    return answer;
}

// How many frames of one command a simulated device has received.
struct SimulatedDeviceCount {
    LoopbackDevice& device;
    std::uint8_t group;
    std::uint8_t command;
    int operator()() const { return device.Device->Count(group, command); }
};

class BatchServicingTest : public ServiceCentreFixture {
protected:
    void SetUp() override {
        ServiceCentreFixture::SetUp();
        Clock = &clock;
        TMainForm::MakeServiceCentreWindow = [](TMainForm& main) -> ServiceCentreWindow* {
            return TFormConversion_Center::Open(main, Clock);
        };
        TempDir::WriteFile(dir / "KorvelNG.ini", "[Log]\r\nAktiv=9\r\nWriteDirect=1\r\n[Urdo]\r\nUrdoHost=127.0.0.1\r\nAutoStart=0\r\n");
        std::filesystem::create_directories(dir / "Update");
        TempDir::WriteFile(dir / "Update" / "nord.ini", "[Kunde]\r\nName=Nord nach Update\r\n");
        StartForm();
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << TempDir::ReadFile(dir / "QX2Konf.log");
        }
        if (form) {
            form->DeleteTerminalForm();
        }
        TMainForm::MakeTerminalWindow = nullptr;
        ServiceCentreFixture::TearDown();
        for (LoopbackDevice& device : devices) {
            device.Stop();
        }
        Clock = nullptr;
    }

    TFormConversion_Center* Open() {
        TFormConversion_Center* centre = Activate();
        if (centre) {
            centre->DBEditPwd->setText("1234");
            centre->DBEditUser->setText("Prüfer");
        }
        return centre;
    }
    // A row of the table, stored.
    void AddRow(TFormConversion_Center* centre, const std::string& site, const std::string& number,
                const std::string& way, const std::string& update = {}) {
        SiteCursor& row = centre->TableConVer;
        row.Append();
        row.SetValue(ColStandort, site);
        row.SetValue(ColRufnummer, number);
        row.SetValue(ColWeg, way);
        row.SetValue(ColUpdate, update);
        ASSERT_TRUE(row.Post());
        centre->ShowCursorRow();
    }
    // A device waiting on a loopback port; its address as a row holds it.
    std::string Listen(DeviceOptions options) {
        devices.emplace_back();
        return devices.back().Start(std::move(options), 15000).toStdString();
    }
    void SelectRows(TFormConversion_Center* centre, std::initializer_list<int> rows) {
        QTableView* grid = centre->DBGrid1;
        grid->clearSelection();
        for (const int row : rows) {
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Runs the event loop until the condition holds; the test clock moves on only while a wait of
    // the window or the session is pending, so the supervision timers never overtake a device.
    bool RunUntil(const std::function<bool()>& condition, int milliseconds = 30000) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!condition()) {
            if (elapsed.elapsed() > milliseconds) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            if (clock.HasDeferred()) {
                clock.Advance(100, [] { QCoreApplication::processEvents(); });
            }
        }
        return true;
    }
    QStringList InfoLines(TFormConversion_Center* centre) const {
        return centre->RichEditVerbInfos->toPlainText().split('\n', Qt::SkipEmptyParts);
    }
    // Every line the info pane shows from now on; each dial clears it.
    const QStringList& RecordInfoLines(TFormConversion_Center* centre) {
        QObject::connect(centre->RichEditVerbInfos, &QTextEdit::textChanged, [this, centre] {
            for (const QString& line : InfoLines(centre)) {
                if (!shownLines.contains(line)) {
                    shownLines << line;
                }
            }
        });
        return shownLines;
    }
    int RowOf(TFormConversion_Center* centre, const std::string& number) const {
        for (int i = 0; i < centre->TableConVer.Count(); ++i) {
            if (centre->TableConVer.ValueAt(i, ColRufnummer) == number) {
                return i;
            }
        }
        return -1;
    }

    static inline ManualSessionClock* Clock = nullptr;
    ManualSessionClock clock;
    std::list<LoopbackDevice> devices;
    QStringList shownLines;
};

// Four selected rows, the second without a number: three devices are read, their rows updated with
// the device's data and the signal quality, their update files applied and their customer files
// saved; the batch ends with one line counting the row it could not read.
TEST_F(BatchServicingTest, ReadBatchReadsTheSelectedDevicesAndCountsTheRowWithoutNumber) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    DeviceOptions nord = Device(runtime.Path(), 1, "1111AAAA", "AnlageNord", "Kunde Nord");
    nord.ProviderAnswer = ProviderAnswer(55, 0);
    DeviceOptions ost = Device(runtime.Path(), 11, "2222BBBB", "AnlageOst", "Kunde Ost");
    ost.ProviderAnswer = ProviderAnswer(62, 48);
    ost.LaterProviderAnswers = {ProviderAnswer(48, 62)};
    DeviceOptions sued = Device(runtime.Path(), 6, "3333CCCC", "AnlageSued", "Kunde Sued");
    const std::string numbers[] = {Listen(nord), "", Listen(ost), Listen(sued), "127.0.0.1:1"};
    AddRow(centre, "A Nord", numbers[0], "IP", "nord.ini");
    AddRow(centre, "B Leer", numbers[1], "IP");
    AddRow(centre, "C Ost", numbers[2], "IP");
    AddRow(centre, "D Sued", numbers[3], "IP");
    AddRow(centre, "E nicht gewaehlt", numbers[4], "IP");

    gui::Click(centre->ChBoxReadModus);
    ASSERT_TRUE(centre->ReadMode());
    EXPECT_FALSE(centre->RadioButtonSenden->isEnabled());
    SelectRows(centre, {0, 1, 2, 3});
    dialogs.Clear();
    int resets = 0;
    QObject::connect(centre->DBGrid1->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    gui::Click(centre->ButtonAnwahl);
    ASSERT_TRUE(RunUntil([&] { return !centre->ReadMode(); })) << InfoLines(centre).join(" | ").toStdString();
    EXPECT_EQ(resets, 0) << "rows whose number stays the same refresh the grid without resetting it";

    EXPECT_EQ(InfoLines(centre).last(), "1 FormConversionCenter.MsgLoadErrorOne")
        << InfoLines(centre).join(" | ").toStdString();
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << dialogs.MessageTexts().join(" | ").toStdString();
    const struct {
        std::string number;
        const char* site; // the customer name of the received configuration
        const char* stem;
        int type;
        const char* serial;
        const char* quality;
    } read[] = {
        {numbers[0], "Kunde Nord", "AnlageNord", 1, "1111AAAA", "55%"},
        {numbers[2], "Kunde Ost", "AnlageOst", 11, "2222BBBB", "62%/48%"},
        {numbers[3], "Kunde Sued", "AnlageSued", 6, "3333CCCC", ""},
    };
    for (const auto& row : read) {
        SCOPED_TRACE(row.stem);
        const int place = RowOf(centre, row.number);
        ASSERT_GE(place, 0);
        EXPECT_EQ(Row(place, ColStandort), row.site);
        EXPECT_EQ(Row(place, ColDateiname), row.stem);
        EXPECT_EQ(Row(place, ColLWVers), "5.54");
        EXPECT_EQ(Row(place, ColSerienNr), row.serial);
        EXPECT_EQ(Row(place, ColGSMQuall), row.quality) << "a quality query only for types with a GSM module";
        EXPECT_EQ(Row(place, ColQXTyp), form->TypeText(row.type).toStdString());
        const std::filesystem::path saved =
            dir / "Daten" / (std::string(row.stem) + "." + form->TypeText(row.type).toStdString());
        EXPECT_TRUE(std::filesystem::exists(saved)) << saved;
    }
    EXPECT_EQ(Row(RowOf(centre, ""), ColDateiname), "");
    EXPECT_EQ(Row(RowOf(centre, numbers[4]), ColDateiname), "") << "a row not selected is not dialled";
    for (const LoopbackDevice& device : devices) {
        EXPECT_GE(device.Device->Count('2', 'D'), 1) << "each selected device was read";
    }
    // The update file of the first row went into its customer file.
    const std::filesystem::path nordFile = dir / "Daten" / ("AnlageNord." + form->TypeText(1).toStdString());
    ASSERT_EQ(form->OpenConfigurationFile(QString::fromStdString(nordFile.string())), 0);
    EXPECT_EQ(std::string(TextOf(form->WorkingOptionBlock.CustomerRecord.CustomerName)), "Nord nach Update");
    EXPECT_TRUE(centre->RadioButtonSenden->isEnabled()) << "the read mode is off again";
    EXPECT_TRUE(centre->ButtonAnwahl->isEnabled());
}

// Read mode runs unattended: a received configuration is saved under its name in Daten without a
// dialog, a customer file of other bytes kept first as a history copy, and the batch goes on.
TEST_F(BatchServicingTest, ReadBatchSavesReceivedConfigurationsWithoutAsking) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    // A device configured without a customer file holds the name of an unknown customer.
    const std::string type = form->TypeText(6).toStdString();
    const std::string unknown = form->Texts.UnknownCustomerName.toStdString();
    WriteCustomerFile(dir / "Daten" / (unknown + "." + type), {6, unknown, "Vorher", ""});
    const std::string old = TempDir::ReadFile(dir / "Daten" / (unknown + "." + type));
    AddRow(centre, "Neu", Listen(Device(runtime.Path(), 6, "1111AAAA", "AnlageNeu", "Kunde Neu")), "IP");
    AddRow(centre, "Ohne", Listen(Device(runtime.Path(), 6, "2222BBBB", unknown, "Kunde Ohne")), "IP");
    gui::Click(centre->ChBoxReadModus);
    SelectRows(centre, {0, 1});
    dialogs.Clear();
    gui::Click(centre->ButtonAnwahl);
    ASSERT_TRUE(RunUntil([&] { return !centre->ReadMode(); })) << InfoLines(centre).join(" | ").toStdString();
    for (const ShownDialog& shown : dialogs.Shown()) {
        EXPECT_NE(shown.kind, ShownDialog::Kind::SaveFile) << "a save dialog nobody sees";
    }
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << "the history copy is named in the info pane only: "
                                                  << dialogs.MessageTexts().join(" | ").toStdString();
    EXPECT_EQ(InfoLines(centre).last(), "FormConversionCenter.MsgAllRecLoaded");
    EXPECT_TRUE(std::filesystem::exists(dir / "Daten" / ("AnlageNeu." + type)));
    EXPECT_NE(TempDir::ReadFile(dir / "Daten" / (unknown + "." + type)), old);
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "Daten" / "History")) {
        kept = kept || TempDir::ReadFile(entry.path()) == old;
    }
    EXPECT_TRUE(kept) << "the customer file of other bytes is kept as a history copy";
}

// A configuration that cannot be opened does not count its row as read, and nothing is saved.
TEST_F(BatchServicingTest, ReadBatchSavesNothingForAConfigurationThatCannotBeOpened) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    DeviceOptions broken = linktest::DirectDevice();
    broken.Data = std::make_shared<devsim::DirectStore>();
    broken.Data->Areas[1] = linktest::ImageOf(4000);
    AddRow(centre, "Kaputt", Listen(broken), "IP");
    gui::Click(centre->ChBoxReadModus);
    SelectRows(centre, {0});
    gui::Click(centre->ButtonAnwahl);
    ASSERT_TRUE(RunUntil([&] { return !centre->ReadMode(); })) << InfoLines(centre).join(" | ").toStdString();
    EXPECT_EQ(InfoLines(centre).last(), "1 FormConversionCenter.MsgLoadErrorCfgOne");
    EXPECT_EQ(Row(0, ColDateiname), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "Daten")) << "no customer file for a row that was not read";
}

// A device that stops answering: the last frame goes three more times, one a supervision period,
// then the window gives up with MsgKeineAntwort.
TEST_F(BatchServicingTest, SilentDeviceGetsThreeResendsThenNoAnswer) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    DeviceOptions silent = Device(runtime.Path(), 1, "4444DDDD", "Still", "Still");
    silent.SilentFromFrame = 4; // protocol, identification, login answered; the first read request not
    AddRow(centre, "Still", Listen(silent), "IP");
    gui::Click(centre->ButtonAnwahl);
    SimulatedDeviceCount reads{devices.back(), '2', 'D'};
    ASSERT_TRUE(RunUntil([&] { return reads() == 1; }));
    ASSERT_EQ(centre->TimerCfgData->Interval(), Cfg_Daten_Fkt::SupervisionMs);
    for (int resend = 1; resend <= 3; ++resend) {
        clock.Advance(Cfg_Daten_Fkt::SupervisionMs);
        ASSERT_TRUE(WaitProcessingEvents([&] { return reads() == 1 + resend; })) << resend;
        EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
    }
    clock.Advance(Cfg_Daten_Fkt::SupervisionMs);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgKeineAntwort"});
    EXPECT_EQ(InfoLines(centre).last(), "FormConversionCenter.MsgKeineAntwort");
    EXPECT_FALSE(centre->TimerCfgData->Enabled());
    EXPECT_FALSE(centre->ButtonTrennen->isEnabled()) << "the window is idle";
    EXPECT_EQ(reads(), 4);
}

// A device that acknowledges the read request and then sends nothing: the link watchdog ends the
// job as no answer instead of leaving the window waiting.
TEST_F(BatchServicingTest, DeviceThatAcknowledgesAndSendsNothingEndsAsNoAnswer) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    DeviceOptions mute = Device(runtime.Path(), 1, "5555EEEE", "Stumm", "Stumm");
    mute.MuteAfterFrames = 3; // protocol, identification, login answered; the read request only acknowledged
    mute.MuteAcknowledges = true;
    AddRow(centre, "Stumm", Listen(mute), "IP");
    gui::Click(centre->ButtonAnwahl);
    SimulatedDeviceCount reads{devices.back(), '2', 'D'};
    ASSERT_TRUE(RunUntil([&] { return reads() == 1 && centre->TimerCtrl->Enabled(); }));
    EXPECT_FALSE(centre->TimerCfgData->Enabled()) << "the acknowledgement ends the resends";
    clock.Advance(centre->TimerCtrl->Interval());
    ASSERT_TRUE(WaitProcessingEvents([&] { return !dialogs.MessageTexts().isEmpty(); }));
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgKeineAntwort"});
    EXPECT_EQ(InfoLines(centre).last(), "FormConversionCenter.MsgKeineAntwort");
    EXPECT_FALSE(centre->ButtonTrennen->isEnabled()) << "the window is idle";
}

// "Trennen" while a device is being worked: fifteen ticks of 100 ms, then the session is gone and
// the read mode is off; the user's own hang-up adds no MsgConnetionError.
TEST_F(BatchServicingTest, TrennenEndsAfterFifteenTicks) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    DeviceOptions mute = linktest::DirectDevice();
    mute.Mute = true;
    AddRow(centre, "Stumm", Listen(mute), "IP");
    gui::Click(centre->ChBoxReadModus);
    SelectRows(centre, {0});
    gui::Click(centre->ButtonAnwahl);
    ASSERT_TRUE(RunUntil([&] { return centre->ButtonTrennen->isEnabled() && centre->Session; }));
    gui::Click(centre->ButtonTrennen);
    EXPECT_FALSE(centre->ButtonTrennen->isEnabled());
    for (int tick = 1; tick < 15; ++tick) {
        clock.Advance(100, [] { QCoreApplication::processEvents(); });
        ASSERT_TRUE(centre->TimerDisconnet->Enabled()) << tick;
        ASSERT_TRUE(centre->ReadMode()) << tick;
    }
    clock.Advance(100, [] { QCoreApplication::processEvents(); });
    EXPECT_FALSE(centre->TimerDisconnet->Enabled());
    EXPECT_EQ(centre->Session, nullptr);
    EXPECT_FALSE(centre->ReadMode());
    EXPECT_FALSE(InfoLines(centre).contains("FormConversionCenter.MsgConnetionError"))
        << "the user's own Trennen is no connection error: " << InfoLines(centre).join(" | ").toStdString();
    EXPECT_TRUE(centre->ButtonAnwahl->isEnabled());
}

// A device that refuses the login stops no read batch: its refusal goes to the info pane with the
// row's site, the next row is read, and the summary counts it under its own reason, in the singular.
TEST_F(BatchServicingTest, ReadBatchGoesOnPastARefusedLogin) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    DeviceOptions locked = Device(runtime.Path(), 9, "5555EEEE", "Gesperrt", "Gesperrt");
    locked.Password = "9999";
    AddRow(centre, "A Nord", Listen(Device(runtime.Path(), 9, "1111AAAA", "AnlageNord", "Kunde Nord")), "IP");
    AddRow(centre, "B Gesperrt", Listen(locked), "IP");
    AddRow(centre, "C Sued", Listen(Device(runtime.Path(), 9, "3333CCCC", "AnlageSued", "Kunde Sued")), "IP");
    gui::Click(centre->ChBoxReadModus);
    SelectRows(centre, {0, 1, 2});
    dialogs.Clear();
    const QStringList& shown = RecordInfoLines(centre);
    gui::Click(centre->ButtonAnwahl);
    ASSERT_TRUE(RunUntil([&] { return !centre->ReadMode(); })) << InfoLines(centre).join(" | ").toStdString();
    const QStringList lines = InfoLines(centre);
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << dialogs.MessageTexts().join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("B Gesperrt: CfgDatenFkt.MsgPwd")) << shown.join(" | ").toStdString();
    EXPECT_EQ(lines.last(), "1 FormConversionCenter.MsgLoadErrorPwdOne") << lines.join(" | ").toStdString();
    EXPECT_EQ(std::next(devices.begin())->Device->LoginsRefused(), 1);
    for (const char* stem : {"AnlageNord", "AnlageSued"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / "Daten" /
                                            (std::string(stem) + "." + form->TypeText(9).toStdString())))
            << stem << " was read after the refusal";
    }
}

// The data folder removed under the running program: the configuration of a read row cannot be
// stored; the info pane and the summary say so and the batch goes on without a box.
TEST_F(BatchServicingTest, ReadBatchGoesOnPastAConfigurationThatCannotBeStored) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    AddRow(centre, "A Nord", Listen(Device(runtime.Path(), 9, "1111AAAA", "AnlageNord", "Kunde Nord")), "IP");
    AddRow(centre, "B Sued", Listen(Device(runtime.Path(), 9, "3333CCCC", "AnlageSued", "Kunde Sued")), "IP");
    gui::Click(centre->ChBoxReadModus);
    SelectRows(centre, {0, 1});
    dialogs.Clear();
    const QStringList& shown = RecordInfoLines(centre);
    std::filesystem::remove_all(dir / "Daten");
    gui::Click(centre->ButtonAnwahl);
    ASSERT_TRUE(RunUntil([&] { return !centre->ReadMode(); })) << InfoLines(centre).join(" | ").toStdString();
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << dialogs.MessageTexts().join(" | ").toStdString();
    // A read row takes its site from the customer name.
    for (const char* site : {"Kunde Nord", "Kunde Sued"}) {
        EXPECT_TRUE(shown.contains(QString(site) + ": Allg.MsgNoFile")) << shown.join(" | ").toStdString();
    }
    EXPECT_EQ(InfoLines(centre).last(), "2 FormConversionCenter.MsgLoadErrorSave");
}

// A path 1 that cannot be reached: path 2 is dialled at once for a receive, after the question for
// a firmware load.
TEST_F(BatchServicingTest, DisconnectOnPathOneDialsPathTwo) {
    std::filesystem::create_directories(dir / "Betriebssoftware");
    TempDir::WriteFile(dir / "Betriebssoftware" / "lw.bin", "firmware");
    const struct {
        bool firmware;
        QStringList questions;
    } cases[] = {
        {false, {}},
        {true, {"FormConversionCenter.MsgConnectWay2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firmware ? "firmware" : "receive");
        StartForm();
        TFormConversion_Center* centre = Open();
        ASSERT_NE(centre, nullptr);
        const std::string second = Listen(linktest::DirectDevice());
        AddRow(centre, "Zwei Wege", "127.0.0.1:" + std::to_string(linktest::FreePort()), "IP");
        SiteCursor& row = centre->TableConVer;
        row.SetValue(ColRufnummer2, second);
        row.SetValue(ColWeg2, "IP");
        if (c.firmware) {
            row.SetValue(ColDateiname, "ZweiWege");
            row.SetValue(ColLWVers, "5.54");
            centre->RadioButtonUpdate->setChecked(true);
            dialogs.AnswerFile(QString::fromStdString((dir / "Betriebssoftware" / "lw.bin").string()));
            dialogs.AnswerFile(QString::fromStdString((dir / "Betriebssoftware" / "lw.bin").string()));
        }
        ASSERT_TRUE(row.Post());
        dialogs.Clear();
        gui::Click(centre->ButtonAnwahl);
        ASSERT_TRUE(RunUntil([&] { return centre->Session && centre->Session->Address().toStdString() == second; }))
            << InfoLines(centre).join(" | ").toStdString();
        EXPECT_EQ(dialogs.MessageTexts(), c.questions);
        ASSERT_TRUE(RunUntil([&] { return devices.back().Device->Count('1', 'A') >= 1; })) << "path 2 answers";
    }
}

// Rows of the server's ways: the session gets way and dial string, and the server the dial line.
TEST_F(BatchServicingTest, ServerWaysDialWithPrefixAndConnectionKind) {
    linktest::UrdoFake fake;
    ASSERT_TRUE(fake.Start({"--version", "3.26"}));
    TFormUrdoPort::DefaultPorts = {fake.TerminalPort, fake.CommandPort, linktest::FreePort()};
    TempDir::WriteFile(dir / "KorvelNG.ini", "[Urdo]\r\nUrdoHost=127.0.0.1\r\nAutoStart=0\r\nAmt=0\r\n");
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    const struct {
        const char* way;
        int transfer;
        const char* dial;
    } rows[] = {
        {"GSM", Cfg_Daten_Fkt::WayIsdnServer, "055C11"},
        {"PSTN", Cfg_Daten_Fkt::WayModemServer, "055C4"},
        {"ISDN", Cfg_Daten_Fkt::WayIsdnServer, "055C18"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.way);
        centre->TableConVer.SetFiltered(false);
        AddRow(centre, r.way, "55", r.way);
        gui::Click(centre->ButtonAnwahl);
        ASSERT_TRUE(RunUntil([&] { return centre->Session != nullptr; }));
        EXPECT_EQ(centre->Session->Way(), r.transfer);
        EXPECT_EQ(centre->Session->Address(), r.dial);
        // Rows without file name and of one number: the grid shows the one of this way only.
        ASSERT_EQ(centre->DBGrid1->model()->rowCount(), 1);
        EXPECT_EQ(centre->TableConVer.Value(ColWeg), r.way);
        const QRegularExpression line(QString("^ATDT&R%1&tt[0-9]+$").arg(r.dial));
        EXPECT_TRUE(RunUntil([&] { return fake.Lines("cmd").indexOf(line) >= 0; }))
            << fake.Lines("cmd").join(" | ").toStdString();
        gui::Click(centre->ButtonTrennen);
        clock.Advance(1500, [] { QCoreApplication::processEvents(); });
        ASSERT_EQ(centre->Session, nullptr);
        EXPECT_FALSE(centre->TableConVer.Filtered());
    }
    TFormUrdoPort::DefaultPorts = {};
}

// Numbers that are not plain digits never reach the server's dial line: outside read mode the
// dial stops with MsgIsdnNotationError, in read mode the row counts as not read.
TEST_F(BatchServicingTest, NumbersThatAreNotDigitsAreNotDialled) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    AddRow(centre, "A", "55\nATH", "ISDN");
    AddRow(centre, "B", "55", "FAX");
    AddRow(centre, "C", "1.2.3.4", "IP");
    const char* const refusals[] = {"FormConversionCenter.MsgIsdnNotationError", "FormConversionCenter.MsgNoWay",
                                    "Allg.MsgIpErrorDatF"};
    for (int row = 0; row < 3; ++row) {
        centre->TableConVer.MoveTo(row);
        centre->ShowCursorRow();
        dialogs.Clear();
        gui::Click(centre->ButtonAnwahl);
        clock.Advance(1000);
        EXPECT_EQ(centre->Session, nullptr) << row;
        EXPECT_EQ(dialogs.MessageTexts(), QStringList{refusals[row]}) << row;
    }

    gui::Click(centre->ChBoxReadModus);
    SelectRows(centre, {0, 1, 2});
    dialogs.Clear();
    gui::Click(centre->ButtonAnwahl);
    ASSERT_TRUE(RunUntil([&] { return !centre->ReadMode(); }));
    EXPECT_EQ(centre->Session, nullptr);
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << dialogs.MessageTexts().join(" | ").toStdString();
    EXPECT_EQ(InfoLines(centre).mid(InfoLines(centre).size() - 2),
              (QStringList{"1 FormConversionCenter.MsgLoadErrorOne",
                           "2 FormConversionCenter.MsgLoadErrorRefused"}));
}

// Each row the batch could not read counts under its reason: no number, a device that does not
// answer or goes silent, an address that is refused.
TEST_F(BatchServicingTest, ReadBatchCountsEachRowNotReadUnderItsReason) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    DeviceOptions silent = Device(runtime.Path(), 1, "4444DDDD", "Still", "Still");
    silent.SilentFromFrame = 4;
    AddRow(centre, "A ohne Nummer", "", "IP");
    AddRow(centre, "B verstummt", Listen(silent), "IP");
    AddRow(centre, "C geschlossen", "127.0.0.1:" + std::to_string(linktest::FreePort()), "IP");
    AddRow(centre, "D ohne Port", "1.2.3.4", "IP");
    gui::Click(centre->ChBoxReadModus);
    SelectRows(centre, {0, 1, 2, 3});
    SimulatedDeviceCount reads{devices.back(), '2', 'D'};
    gui::Click(centre->ButtonAnwahl);
    // Once the silent device has the read request, its supervision runs out on the test clock.
    ASSERT_TRUE(RunUntil([&] {
        if (reads() > 0 && centre->TimerCfgData->Enabled() && !clock.HasDeferred()) {
            clock.Advance(centre->TimerCfgData->Interval());
        }
        return !centre->ReadMode();
    })) << InfoLines(centre).join(" | ").toStdString();
    EXPECT_EQ(
        InfoLines(centre).mid(InfoLines(centre).size() - 3),
        (QStringList{"1 FormConversionCenter.MsgLoadErrorOne", "2 FormConversionCenter.MsgLoadErrorAnswer",
                     "1 FormConversionCenter.MsgLoadErrorRefusedOne"}))
        << InfoLines(centre).join(" | ").toStdString();
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << dialogs.MessageTexts().join(" | ").toStdString();
}

// Outside read mode a received configuration of a type without GSM module is saved as customer
// file and the service session opens on the same link. From the dial on the grid shows only the row
// in service, a row without a file name too, and keeps it through its renaming by the receive.
TEST_F(BatchServicingTest, ReceivedConfigurationIsSavedAndTheServiceSessionFollows) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    AddRow(centre, "Andere", "127.0.0.1:1", "IP");
    DeviceOptions device = Device(runtime.Path(), 6, "5555EEEE", "AnlagePstn", "Kunde Pstn");
    const std::string address = Listen(device);
    AddRow(centre, "Pstn", address, "IP");
    const auto shownRows = [&] {
        QStringList rows;
        for (int i = 0; i < centre->DBGrid1->model()->rowCount(); ++i) {
            rows << QString::fromStdString(centre->TableConVer.ValueAt(i, ColRufnummer));
        }
        return rows;
    };
    centre->RadioButtonHelpdesk->setChecked(true);
    gui::Click(centre->ButtonAnwahl);
    EXPECT_TRUE(centre->RadioButtonEmpf->isChecked()) << "a row not received yet is received first";
    ASSERT_TRUE(RunUntil([&] { return centre->Session != nullptr; }));
    EXPECT_EQ(shownRows(), QStringList{QString::fromStdString(address)});
    // The requests the device got: group, command, the first payload bytes.
    const auto requests = [&](std::uint8_t group, std::uint8_t command, std::vector<std::uint8_t> prefix) {
        int count = 0;
        for (const devsim::ReceivedFrame& frame : devices.back().Device->Received()) {
            count += frame.Group == group && frame.Command == command && frame.Payload.size() >= prefix.size() &&
                     std::equal(prefix.begin(), prefix.end(), frame.Payload.begin());
        }
        return count;
    };
    ASSERT_TRUE(RunUntil([&] { return requests('2', 'Q', {3}) == 1; })) << InfoLines(centre).join(" | ").toStdString();
    EXPECT_TRUE(std::filesystem::exists(dir / "Daten" / ("AnlagePstn." + form->TypeText(6).toStdString())));
    EXPECT_TRUE(centre->RadioButtonHelpdesk->isChecked());
    EXPECT_EQ(centre->JobCode, 6);
    // The service session goes on by itself: the system information answered, it asks for the
    // parameters (its job kind 23: the read request of the configuration parameters, type 3).
    ASSERT_TRUE(RunUntil([&] { return requests('2', 'D', {3, 2}) == 1; })) << InfoLines(centre).join(" | ").toStdString();
    EXPECT_EQ(shownRows(), QStringList{QString::fromStdString(address)});
    EXPECT_EQ(centre->TableConVer.Value(ColDateiname), "AnlagePstn");
    EXPECT_EQ(form->StatusPanelText(3), "FormConversionCenter.MsgVerbunden");
    gui::Click(centre->ButtonTrennen);
    clock.Advance(1500, [] { QCoreApplication::processEvents(); });
    EXPECT_EQ(form->StatusPanelText(3), "");
    EXPECT_EQ(centre->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(centre->TableConVer.Value(ColDateiname), "AnlagePstn") << "the row in service stays current";
}

// The terminal action on a named row: the main window's terminal opens on the link, device text
// outside frames shows in it and typed keys reach the device.
TEST_F(BatchServicingTest, TerminalActionOpensTheTerminalOnTheLink) {
    TMainForm::MakeTerminalWindow = [](TMainForm& main) -> TerminalWindow* { return new TFormTerm(&main, Clock); };
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    AddRow(centre, "Term", Listen(Device(runtime.Path(), 6, "7777AAAA", "AnlageTerm", "Kunde")), "IP");
    centre->TableConVer.Edit();
    centre->TableConVer.SetValue(ColDateiname, "AnlageTerm");
    ASSERT_TRUE(centre->TableConVer.Post());
    centre->RadioButtonTerminal->setChecked(true);
    gui::Click(centre->ButtonAnwahl);
    const auto term = [&] { return dynamic_cast<TFormTerm*>(form->TerminalForm); };
    ASSERT_TRUE(RunUntil([&] { return term() && term()->isVisible(); })) << InfoLines(centre).join(" | ").toStdString();
    EXPECT_EQ(centre->JobCode, 3);
    EXPECT_EQ(centre->ActiveSession()->JobKind(), 3);
    devices.back().Device->SendTextBurst("Menue\r\n1 Status\r\n");
    ASSERT_TRUE(RunUntil([&] {
        clock.Advance(TFormTerm::ShowDataMs);
        return term()->RichEditTerm->toPlainText().contains("1 Status");
    }));
    gui::ShowActive(term());
    QTest::keyClick(term()->RichEditTerm, Qt::Key_A);
    QTest::keyClick(term()->RichEditTerm, Qt::Key_B);
    EXPECT_TRUE(RunUntil([&] { return devices.back().Device->Raw().ends_with("ab"); }));
}

// A call-back message that does not belong to the service-centre connection leaves the window
// without an active session: its data are dropped and no keep-alive goes out.
TEST_F(BatchServicingTest, CallBackOnAnotherConnectionLeavesNoActiveSession) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    DeviceOptions device = Device(runtime.Path(), 6, "6666FFFF", "AnlageRueck", "Kunde");
    device.Mute = true;
    AddRow(centre, "Rueck", Listen(device), "IP");
    gui::Click(centre->ButtonAnwahl);
    ASSERT_TRUE(RunUntil([&] { return centre->Session && centre->Session->LinkAlive(); }));
    centre->HandleSessionMessage({SessionMessages::WM_PORTCALLBACK, 0, {}});
    EXPECT_EQ(centre->ActiveSession(), nullptr);
    const int state = centre->Session->StateCode();
    centre->HandleSessionMessage({SessionMessages::WM_PORTDATA, 3, QByteArray("abc")});
    centre->TimerKeepAliveTimer();
    EXPECT_EQ(centre->Session->StateCode(), state) << "no keep-alive was sent";
}

// Without the server's host no row is dialled, an IP row neither.
TEST_F(BatchServicingTest, NoServerHostStopsEveryDial) {
    TempDir::WriteFile(dir / "KorvelNG.ini", "[Urdo]\r\nAutoStart=0\r\n");
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    AddRow(centre, "Ip", "127.0.0.1:4000", "IP");
    gui::Click(centre->ButtonAnwahl);
    clock.Advance(1000);
    EXPECT_EQ(centre->Session, nullptr);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgKeinUrdo"});
}

} // namespace

// A firmware load whose device goes silent once the file is open: the no-answer end closes the
// session's transfer file.
TEST_F(BatchServicingTest, NoAnswerClosesTheTransferFile) {
    TFormConversion_Center* centre = Open();
    ASSERT_NE(centre, nullptr);
    WriteCustomerFile(dir / "Daten" / "Boot.IP", {9, "Boot", "Kunde Boot", ""});
    std::filesystem::create_directories(dir / "Betriebssoftware");
    std::string firmware(4000, '\x11');
    firmware[34] = static_cast<char>(0xB0);
    firmware[36] = 1;
    TempDir::WriteFile(dir / "Betriebssoftware" / "lw.bin", firmware);
    DeviceOptions device = Device(runtime.Path(), 9, "6666FFFF", "Boot", "Kunde Boot");
    device.Transfers = std::make_shared<devsim::TransferStore>();
    device.SilentFromFrame = 5; // protocol, identification, login, software answered; the boot mode not
    AddRow(centre, "Boot", Listen(device), "IP");
    SiteCursor& row = centre->TableConVer;
    row.Edit();
    row.SetValue(ColDateiname, "Boot.IP");
    row.SetValue(ColLWVers, "5.54");
    ASSERT_TRUE(row.Post());
    centre->ShowCursorRow();
    centre->RadioButtonUpdate->setChecked(true);
    dialogs.AnswerFile(QString::fromStdString((dir / "Betriebssoftware" / "lw.bin").string()));
    gui::Click(centre->ButtonAnwahl);
    bool wasOpen = false;
    const bool ended = RunUntil([&] {
        wasOpen = wasOpen || (centre->Session && centre->Session->TransferFileOpen());
        if (wasOpen && centre->TimerCfgData->Enabled() && !clock.HasDeferred()) {
            clock.Advance(centre->TimerCfgData->Interval());
        }
        return dialogs.MessageTexts().contains("FormConversionCenter.MsgKeineAntwort");
    });
    ASSERT_TRUE(ended) << InfoLines(centre).join(" | ").toStdString();
    EXPECT_TRUE(wasOpen) << "the file was open while the device went silent";
    ASSERT_NE(centre->Session, nullptr);
    EXPECT_FALSE(centre->Session->TransferFileOpen());
}
