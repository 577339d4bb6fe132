// The main window's device commands end to end on the offscreen platform: the real main window with
// its pages in a temporary program directory, the real data transfer window, and the device
// simulator's direct mode over loopback TCP (through relaysim for the relay way).

#include "common/ini/IniFile.h"
#include "link/Cfgdatenfkt.h"
#include "link/ManualSessionClock.h"
#include "link/VxrProtocol.h"
#include "link/forms/Formdatentransfer.h"
#include "link/forms/Formterm.h"
#include "model/FieldText.h"
#include "pages/Pages.h"
#include "pages/lines/Framelinie.h"
#include "pages/lines/Framezaj_messung.h"
#include "pages/paths/Frameweggsm.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/Main.h"
#include "tests/link/RelaySim.h"
#include "tests/link/SessionLoopback.h"
#include "tests/link/forms/RelayWay.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/GuiActions.h"
#include "tests/support/QtWaitUntil.h"
#include "tools/devsim/DirectStore.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using devsim::DeviceOptions;
using devsim::ReceivedFrame;
using linktest::DirectDevice;
using linktest::LoopbackDevice;

constexpr int GsmType = 10;
constexpr int GsmTreeNode = 2;
constexpr int IpType = 9;
constexpr int ZajKind = 39;
constexpr int ZajTypeCode = 5;

// HDREQ requests as their table gives them: type byte, then the arguments.
constexpr std::uint8_t HdreqHistory = 1;
constexpr std::uint8_t HdreqZajMess = 12;

class MainTransfer : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        TempDir::WriteFile(dir / "KorvelNG.ini", "[Log]\r\nAktiv=1\r\nWriteDirect=1\r\n"
                                                 "[Sonderfunktion]\r\nZAJRuheFkt=1\r\n");
        RegisterConfigurationPages();
        Clock = &clock;
        TMainForm::MakeTransferWindow = [](TMainForm& main, const QString& mode) -> TransferWindow* {
            return new TFormDatTransfer(main, mode, Clock);
        };
        TMainForm::MakeTerminalWindow = [](TMainForm& main) -> TerminalWindow* {
            return new TFormTerm(&main);
        };
        form = std::make_unique<TMainForm>(Directory(), QString());
        gui::ShowActive(form.get());
        form->FormActivate();
        dialogs.Clear();
    }
    void TearDown() override {
        delete std::exchange(form->DatTransferWindow, nullptr);
        form->DeleteTerminalForm();
        form.reset();
        loopback.Stop();
        TMainForm::MakeTransferWindow = nullptr;
        TMainForm::MakeTerminalWindow = nullptr;
        Clock = nullptr;
    }

    TFormDatTransfer* Window() const { return dynamic_cast<TFormDatTransfer*>(form->DatTransferWindow); }
    QString Msg(const char* key, const char* section = "FormDatTrans") const {
        return QString::fromStdString(LanguageTexts(dir / "KorvelNG.txt").Text(section, key));
    }
    void Advance(int milliseconds) {
        clock.Advance(milliseconds, [] { QCoreApplication::processEvents(); });
    }
    // A new configuration of the type, named "Kunde", unmodified.
    void NewDocument(int type) {
        gui::WhenModal([type](QWidget* dialog) {
            gui::Find<QComboBox>(dialog, "CBoxType")->setCurrentIndex(type);
            gui::Click(gui::Find<QPushButton>(dialog, "ButtonKndOK"));
        });
        gui::Click(form->BitBtnNeu);
        ASSERT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, type);
        SetFieldText(form->WorkingImage.SystemName, "Kunde");
        SetFieldText(form->WorkingOptionBlock.CustomerRecord.CustomerName, "Kunde");
        form->Modified = false;
        dialogs.Clear();
    }
    // The TCP way to a device on a loopback port, then OK through the connect wait.
    void RunOverTcp(DeviceOptions options) {
        TFormDatTransfer* window = Window();
        ASSERT_NE(window, nullptr);
        const QString address = loopback.Start(std::move(options));
        window->RadioButtonTCP->setChecked(true);
        window->UpdateJobControls();
        window->EditRufNr->setText(address.section(':', 0, 0));
        window->EditIp5->setText(address.section(':', 1));
        window->EditPassw->setText("1234");
        gui::Click(window->ButtonDatTransOK);
        ASSERT_TRUE(
            WaitProcessingEvents([&] { return window->Session() && window->Session()->LinkAlive(); }));
        Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    }
    // The device's received service requests of one type.
    std::vector<std::vector<std::uint8_t>> Requests(std::uint8_t type) const {
        std::vector<std::vector<std::uint8_t>> requests;
        for (const ReceivedFrame& frame : loopback.Device->Received()) {
            if (frame.Group == '2' && frame.Command == 'Q' && !frame.Payload.empty() &&
                frame.Payload[0] == type) {
                requests.push_back(frame.Payload);
            }
        }
        return requests;
    }
    bool WaitForRequests(std::uint8_t type, std::size_t count) {
        return WaitProcessingEvents([&] { return Requests(type).size() >= count; }, 10000);
    }
    bool LogHas(const std::string& text) const {
        std::ifstream log(dir / "QX2Konf.log");
        for (std::string line; std::getline(log, line);) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    const ShownDialog* LastShown(ShownDialog::Kind kind) const {
        const ShownDialog* found = nullptr;
        for (const ShownDialog& shown : dialogs.Shown()) {
            if (shown.kind == kind) {
                found = &shown;
            }
        }
        return found;
    }
    // The configuration as a device holds it: the device image of a new configuration named "Kunde".
    std::shared_ptr<devsim::DirectStore> DeviceConfiguration() {
        NewDocument(IpType);
        EXPECT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, QString()));
        const std::string image = TempDir::ReadFile(dir / "Konfig.bin");
        std::filesystem::remove(dir / "Konfig.bin");
        auto store = std::make_shared<devsim::DirectStore>();
        store->Areas[1].assign(image.begin(), image.end());
        return store;
    }

    static inline ManualSessionClock* Clock = nullptr;
    ManualSessionClock clock;
    std::unique_ptr<TMainForm> form;
    LoopbackDevice loopback;
};

// "Provider im Gerät abfragen" on the GSM page opens the transfer window for job 19; the device's
// provider list, taken over with Übernehmen, shows on the page.
TEST_F(MainTransfer, ProviderQueryOnTheGsmPageShowsTheDevicesList) {
    NewDocument(GsmType);
    form->WorkingImage.GsmPathBlock.ModemType = 3;
    form->WorkingImage.GsmPathBlock.Activ = 1;
    form->WorkingImage.GsmPathBlock.OpMode = 1;
    for (QTreeWidgetItemIterator it(form->TreeView); *it; ++it) {
        if ((*it)->text(0) == form->Texts.TreeTexts[GsmTreeNode]) {
            form->TreeView->setCurrentItem(*it);
        }
    }
    ASSERT_NE(form->GsmPage, nullptr);
    auto* page = form->ActiveFrame();
    ASSERT_TRUE(gui::Find<QPushButton>(page, "ButtonFixProv")->isEnabled());

    gui::Click(gui::Find<QPushButton>(page, "ButtonFixProv"));
    TFormDatTransfer* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->OpeningMode, 19);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(form->isEnabled());
    EXPECT_TRUE(window->EditRufNr->text().isEmpty());
    EXPECT_EQ(window->AuswListe->height(), 70);
    EXPECT_EQ(window->LAllgAktionTxt->text(), Msg("MsgCaptionGsmPrv"));

    // Status 1; entry 0 the current provider, entry 3 a further one (kind, 17-byte name, value).
    std::vector<std::uint8_t> answer(179, 0);
    answer[0] = 1;
    const auto entry = [&answer](int index, std::uint8_t kind, const std::string& name, std::uint32_t value) {
        const std::size_t at = 1 + 22 * static_cast<std::size_t>(index);
        answer[at] = kind;
        std::copy(name.begin(), name.end(), answer.begin() + static_cast<long>(at) + 1);
        for (int i = 0; i < 4; ++i) {
            answer[at + 18 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    entry(0, 2, "Alpha-Netz", 26201);
    entry(3, 3, "Beta-Netz", 26202);
    DeviceOptions options = DirectDevice();
    options.Identity.TypeId = 0x0000B000u | GsmType;
    options.ProviderAnswer = answer;
    RunOverTcp(options);
    ASSERT_TRUE(WaitProcessingEvents([&] { return window->ButtonDatUebern->isVisibleTo(window); }, 10000))
        << window->RichEditVerbInfos->toPlainText().toStdString();
    const auto frames = loopback.Device->Received();
    ASSERT_TRUE(std::any_of(frames.begin(), frames.end(), [](const ReceivedFrame& f) {
        return f.Group == '2' && f.Command == 'T' && f.Payload.empty();
    }));

    gui::Click(window->ButtonDatUebern);
    EXPECT_FALSE(window->isVisible());
    auto lines = [](const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        return texts;
    };
    EXPECT_EQ(lines(gui::Find<QListWidget>(page, "ListBoxProv")), QStringList{"Alpha-Netz"});
    EXPECT_EQ(lines(gui::Find<QListWidget>(page, "ListBoxProv1")), QStringList{"Beta-Netz"});
}

// The measurement window's two measurements of a ZAJ board: the first opens the transfer window for
// its job, the second goes over the same session; each request names the board and the kind, and
// the device's result shows in the window.
TEST_F(MainTransfer, ZajMeasurementSendsTheBoardAndShowsTheResult) {
    NewDocument(IpType);
    TFrameZAJ_Messung::TimerInterval = 3600000; // ticked by the test
    form->WorkingImage.BoardSlotTable[1].BoardType = ZajTypeCode;
    form->BoardRangeTable[1] = {ZajTypeCode, 9, 10, 3, 4};
    auto lines = std::make_unique<TFrame_Linie>(form.get(), 1, ZajKind, 0);
    form->LinesPage = lines.get();
    const int board = lines->BoardSlot;
    ASSERT_EQ(board, 1);
    auto measurement = std::make_unique<TFrameZAJ_Messung>(nullptr);
    measurement->show();
    const auto label = [&](const char* name) { return gui::Find<QLabel>(measurement.get(), name)->text(); };
    const auto shipped = [this](const char* key) { return Msg(key, "LinieZAJMessPara"); };

    dialogs.AnswerMessage(MsgResult::Yes);
    gui::Click(gui::Find<QPushButton>(measurement.get(), "ButtonRuheSpg"));
    TFormDatTransfer* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->OpeningMode, 28);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->LAllgAktionTxt->text(), Msg("MsgZAJMessung"));
    EXPECT_EQ(window->AuswListe->height(), 70);

    // Reply: type 10, level step 5, raw fine 9 (step 5), resistance 1, status 0.
    DeviceOptions options = DirectDevice();
    options.Identity.TypeId = 0x0000B000u | IpType;
    options.ZajMeasurementAnswer = {10, 5, 9, 1, 0};
    RunOverTcp(options);
    ASSERT_TRUE(WaitForRequests(HdreqZajMess, 1));
    EXPECT_EQ(Requests(HdreqZajMess)[0], (std::vector<std::uint8_t>{HdreqZajMess, std::uint8_t(board), 0}));
    ASSERT_TRUE(WaitProcessingEvents([&] { return lines->MeasureState == 3; }, 10000));
    EXPECT_FALSE(window->isVisible()) << "the acknowledged request hides the window";
    EXPECT_EQ(lines->RestLevel, 5);
    measurement->TimerZAJTimer();
    const QString rest = gui::Find<QLabel>(measurement.get(), "LabelRuheSpg")->text() + ": ";
    EXPECT_EQ(label("LabelPegelRuhe"), rest + shipped("StrLabelPegelRuhe").replace("%1", "5.5"));
    EXPECT_EQ(label("LabelPegelRuhe1"), rest + shipped("StrLabelPegelRuhe").replace("%1", "4"));

    // The alarm level over the session that is still there.
    Cfg_Daten_Fkt* session = window->Session();
    ASSERT_NE(session, nullptr);
    dialogs.AnswerMessage(MsgResult::Yes);
    gui::Click(gui::Find<QPushButton>(measurement.get(), "ButtonAlarmSpg"));
    EXPECT_EQ(Window(), window);
    EXPECT_EQ(window->Session(), session);
    EXPECT_EQ(window->OpeningMode, 29);
    EXPECT_EQ(session->JobKind(), 29);
    ASSERT_TRUE(WaitForRequests(HdreqZajMess, 2));
    EXPECT_EQ(Requests(HdreqZajMess)[1], (std::vector<std::uint8_t>{HdreqZajMess, std::uint8_t(board), 1}));
    ASSERT_TRUE(WaitProcessingEvents([&] { return lines->MeasureState == 3; }, 10000));
    EXPECT_EQ(lines->AlarmLevel, 5);
    EXPECT_EQ(lines->MeasuredResistance, 1);
    EXPECT_TRUE(LogHas("--> ZAJ Ruhe Messung Starten"));
    EXPECT_TRUE(LogHas("--> ZAJ Alarm Messung Starten"));
    measurement.reset();
    form->LinesPage = nullptr;
    TFrameZAJ_Messung::TimerInterval = 1000;
}

// The measurement window is modal; the transfer window it opens takes the input above it.
TEST_F(MainTransfer, TheTransferWindowOfAMeasurementTakesInputAboveTheModalHost) {
    QDialog host(form.get());
    bool above = false;
    gui::WhenModal([&](QWidget*) {
        form->StartZajMeasurement(29);
        above = Window() && QApplication::activeModalWidget() == Window() && Window()->isVisible();
        delete std::exchange(form->DatTransferWindow, nullptr);
        host.reject();
    });
    host.exec();
    EXPECT_TRUE(above);
}

// Bearbeiten -> Datentransfer opens the window the toolbar button opens, after the save question
// when the configuration is modified; cancelling the question opens nothing.
TEST_F(MainTransfer, TheMenuEntryOpensTheTransferWindowAfterTheSaveQuestion) {
    NewDocument(IpType);
    QAction* menu = form->MenuItem("MenuBearbeitenDatentransfer");
    const QString question = Global_Fkt::ExpandLineBreaks(form->Texts.AllgText("MsgMainFileSpeichern"));
    struct Case {
        const char* Name;
        bool Modified;
        MsgResult Answer;
        bool Opens;
        bool Asked;
    };
    const Case cases[] = {
        {"unmodified", false, MsgResult::Ok, true, false},
        {"modified, not saved", true, MsgResult::No, true, true},
        {"modified, cancelled", true, MsgResult::Abort, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        delete std::exchange(form->DatTransferWindow, nullptr);
        form->setEnabled(true);
        form->Modified = c.Modified;
        dialogs.Clear();
        if (c.Asked) {
            dialogs.AnswerMessage(c.Answer);
        }
        menu->trigger();
        const ShownDialog* asked = LastShown(ShownDialog::Kind::Message);
        EXPECT_EQ(asked != nullptr && asked->text == question, c.Asked);
        ASSERT_EQ(Window() != nullptr, c.Opens);
        if (c.Opens) {
            EXPECT_EQ(Window()->OpeningMode, 1);
            EXPECT_TRUE(Window()->isVisible());
            EXPECT_NE(form->TerminalForm, nullptr);
        }
    }
    // The toolbar button opens the same window.
    delete std::exchange(form->DatTransferWindow, nullptr);
    form->setEnabled(true);
    form->Modified = false;
    gui::Click(form->BitBtnDatentrans);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->OpeningMode, 1);
}

// A history job from the menu's window sends HDREQ_HISTORY with the chosen kind after the status
// request's acknowledgement.
TEST_F(MainTransfer, HistoryJobSendsTheChosenKind) {
    NewDocument(IpType);
    form->MenuItem("MenuBearbeitenDatentransfer")->trigger();
    TFormDatTransfer* window = Window();
    ASSERT_NE(window, nullptr);
    gui::Choose(window->CoboBoxHist, 2); // "ButtonHistServ", kind 2
    ASSERT_TRUE(window->RadioButtonHistory->isChecked());
    DeviceOptions options = DirectDevice();
    options.Identity.TypeId = 0x0000B000u | IpType;
    RunOverTcp(options);
    ASSERT_TRUE(WaitForRequests(HdreqHistory, 1));
    EXPECT_EQ(Requests(HdreqHistory)[0], (std::vector<std::uint8_t>{HdreqHistory, 2, 0, 0, 0}));
    EXPECT_EQ(window->Session()->JobKind(), 8);
}

// A configuration received over TCP is shown with the device's serial number and saved under its own
// name, which the save dialog proposes in the data folder.
TEST_F(MainTransfer, ReceivedConfigurationIsSavedWithTheDevicesSerialNumber) {
    DeviceOptions options = DirectDevice();
    options.Identity.TypeId = 0x0000B000u | IpType;
    options.Identity.Serial = "87654321";
    options.Data = DeviceConfiguration();
    SetFieldText(form->WorkingImage.SystemName, "Anders");
    form->MenuItem("MenuBearbeitenDatentransfer")->trigger();
    ASSERT_NE(Window(), nullptr);
    Window()->RadioButtonEmpf->setChecked(true);
    dialogs.AnswerFile(Directory() + "/Daten/Kunde.IP");
    RunOverTcp(options);
    ASSERT_TRUE(WaitProcessingEvents([&] { return Window()->DestroyClass.Enabled(); }, 20000));
    Advance(200);
    EXPECT_EQ(form->LastResult, 0);
    const ShownDialog* save = LastShown(ShownDialog::Kind::SaveFile);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->fileName, "Kunde.IP");
    EXPECT_EQ(save->directory, Directory() + "/Daten/");
    EXPECT_TRUE(std::filesystem::exists(dir / "Daten" / "Kunde.IP"));
    EXPECT_EQ(TextOf(form->WorkingOptionBlock.CustomerRecord.SerialNumber), "87654321");
    EXPECT_TRUE(form->StatusPanelText(4).contains("87654321")) << form->StatusPanelText(4).toStdString();
    EXPECT_FALSE(form->Modified);

    // Reopened, the file still holds all eight characters, which the next send compares.
    dialogs.AnswerFile(Directory() + "/Daten/Kunde.IP");
    form->MenuItem("MenuDateiOeffnen")->trigger();
    EXPECT_EQ(form->StatusPanelText(4), "S/N: 87654321");
    EXPECT_EQ(form->Configuration().StoredSerialNumber, "87654321");
}

// Each kind of received configuration, and the service centre with AutoStore, which shows it
// without saving.
TEST_F(MainTransfer, ReceivedConfigurationKindsAndTheServiceCentre) {
    NewDocument(IpType);
    ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, QString()));
    const std::string image = TempDir::ReadFile(dir / "Konfig.bin");
    struct Case {
        const char* Name;
        int Kind;
        bool ServiceCentre;
        int AutoStore;
        bool Saved;
        bool Modified;
    };
    const Case cases[] = {
        {"plain read", 0, false, 1, true, false},
        {"service centre with AutoStore", 0, true, 1, false, true},
        {"service centre without AutoStore", 0, true, 0, true, false},
        {"service session", 1, false, 1, false, false},
        {"without announcements", 2, false, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(dir / "Daten" / "Kunde.IP");
        TempDir::WriteFile(dir / "Konfig.bin", image);
        form->ServiceCenterMode = c.ServiceCentre;
        form->Settings.AutoStore = c.AutoStore;
        form->DeviceSerialText = "11223344";
        form->PanelKndgesperrt->setVisible(true);
        form->LastResult = 1;
        dialogs.Clear();
        dialogs.AnswerFile(Directory() + "/Daten/Kunde.IP");
        ASSERT_TRUE(form->ShowReceivedConfiguration(c.Kind));
        EXPECT_EQ(form->LastResult, 0);
        EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Kunde");
        EXPECT_EQ(TextOf(form->WorkingOptionBlock.CustomerRecord.SerialNumber), "11223344");
        EXPECT_EQ(LastShown(ShownDialog::Kind::SaveFile) != nullptr, c.Saved);
        EXPECT_EQ(std::filesystem::exists(dir / "Daten" / "Kunde.IP"), c.Saved);
        EXPECT_EQ(form->Modified, c.Modified);
        EXPECT_FALSE(form->PanelKndgesperrt->isVisible());
        EXPECT_GT(form->TreeView->topLevelItemCount(), 0);
    }
    form->ServiceCenterMode = false;

    // Nothing received: nothing happens. A file that does not open: false, and the outcome reset.
    form->LastResult = 0;
    SetFieldText(form->WorkingImage.SystemName, "Bleibt");
    EXPECT_TRUE(form->ShowReceivedConfiguration(0));
    EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Bleibt");
    TempDir::WriteFile(dir / "Konfig.bin", "kaputt");
    form->LastResult = 1;
    EXPECT_FALSE(form->ShowReceivedConfiguration(0));
    EXPECT_EQ(form->LastResult, 0);
}

// The relay way: OK only registers; the device connect runs the key entry of a key job first, and a
// history job takes the kind chosen at the connect.
class MainTransferRelay : public MainTransfer {
protected:
    void Register(DeviceOptions options, QRadioButton* TFormDatTransfer::*action) {
        NewDocument(IpType);
        options.Identity.TypeId = 0x0000B000u | IpType;
        const QString device = loopback.Start(std::move(options), 20000);
        ASSERT_TRUE(relay.Start(QStringList{"--device", "4711=" + device}));
        form->MenuItem("MenuBearbeitenDatentransfer")->trigger();
        window = Window();
        ASSERT_NE(window, nullptr);
        linktest::ChooseRelayWay(*window, relay);
        (window->*action)->setChecked(true);
        gui::Click(window->ButtonDatTransOK);
        ASSERT_TRUE(relay.WaitFor("REGIST ok")) << dialogs.MessageTexts().join('|').toStdString();
        ASSERT_TRUE(WaitProcessingEvents([&] { return window->ButtonDevConnect->isEnabled(); }, 10000));
        window->EditVXR_ID->setText("4711");
        window->EditDevPwd->setText("1234");
    }
    bool Connected() {
        return relay.WaitFor("CONN 4711") &&
               WaitProcessingEvents([&] { return window->ButtonDevDisconnect->isEnabled(); }, 10000);
    }

    linktest::RelaySim relay;
    TFormDatTransfer* window = nullptr;
};

TEST_F(MainTransferRelay, AKeyJobAsksForTheKeyAtTheDeviceConnect) {
    QStringList entries;
    form->RunKeyEntry = [&](int kind) {
        entries << "key:" + QString::number(kind) + (relay.Line("CONN").isNull() ? "" : " after CONN");
        form->KeyCommandStatus[2] = entries.size() == 1; // the first entry is cancelled
    };
    Register(DirectDevice(), &TFormDatTransfer::RadioButtonBSIKey);
    EXPECT_TRUE(entries.isEmpty()) << "the OK step only registers";

    gui::Click(window->ButtonDevConnect);
    EXPECT_EQ(entries, QStringList{"key:0"});
    // A later event proves no connect was sent: the relay answers the next one.
    gui::Click(window->ButtonDevConnect);
    ASSERT_TRUE(Connected());
    EXPECT_EQ(entries, (QStringList{"key:0", "key:0"}));
    EXPECT_EQ(relay.Lines().filter("CONN 4711").size(), 1);
    EXPECT_EQ(window->Session()->JobKind(), 12);

    // The data transfer button of the main window brings the live relay back with the terminal
    // action; the key kinds keep their job.
    window->hide();
    form->BitBtnDatentransClick(form->BitBtnDatentrans);
    EXPECT_EQ(Window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->GroupBoxAktion->isVisibleTo(window));
    EXPECT_TRUE(window->RadioButtonTerminal->isChecked());
    window->hide();
    ASSERT_TRUE(form->ResumeRelaySession(3));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->RadioButtonCHIASMUSKey->isChecked());
    EXPECT_EQ(window->OpeningMode, 17);
    EXPECT_EQ(window->LAllgAktionTxt->text(), Msg("MsgCaptionBsiKey"));
    EXPECT_FALSE(window->GroupBoxAktion->isVisibleTo(window));
    EXPECT_TRUE(window->LAllgAktionTxt->isVisibleTo(window));
}

// Resumed for a key entered in the main window (opening mode 17), the device connect sends that
// key: it asks for none.
TEST_F(MainTransferRelay, AResumedKeyJobAsksForTheKeyNoMore) {
    QStringList entries;
    form->RunKeyEntry = [&](int kind) { entries << "key:" + QString::number(kind); };
    Register(DirectDevice(), &TFormDatTransfer::RadioButtonTerminal);
    window->hide();
    ASSERT_TRUE(form->ResumeRelaySession(3));
    ASSERT_EQ(window->OpeningMode, 17);
    window->EditVXR_ID->setText("4711");
    window->EditDevPwd->setText("1234");
    gui::Click(window->ButtonDevConnect);
    ASSERT_TRUE(Connected());
    EXPECT_EQ(entries, QStringList{});
    EXPECT_EQ(window->Session()->JobKind(), 12);
}

TEST_F(MainTransferRelay, AHistoryJobTakesTheKindChosenAtTheDeviceConnect) {
    Register(DirectDevice(), &TFormDatTransfer::RadioButtonHistory);
    gui::Choose(window->CoboBoxHist, 3); // "ButtonHistSystem", kind 3
    gui::Click(window->ButtonDevConnect);
    ASSERT_TRUE(Connected());
    Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    ASSERT_TRUE(WaitForRequests(HdreqHistory, 1))
        << relay.Lines().join('|').toStdString() << linktest::Commands(loopback.Device->Received())
        << window->RichEditVerbInfos->toPlainText().toStdString();
    EXPECT_EQ(Requests(HdreqHistory)[0], (std::vector<std::uint8_t>{HdreqHistory, 3, 0, 0, 0}));
}

} // namespace
