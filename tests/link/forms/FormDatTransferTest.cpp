// The data transfer window on the offscreen platform: the choice of way and job, the OK step's
// refusals and the session it creates, whole jobs against the device simulator's direct mode over
// loopback TCP, the supervision timers on the test clock, and the lists of recent numbers and ports.

#include "link/forms/Formdatentransfer.h"

#include "common/LanguageTexts.h"
#include "common/Scrambler.h"
#include "common/ini/IniFile.h"
#include "link/Cfgdatenfkt.h"
#include "link/ManualSessionClock.h"
#include "model/FieldText.h"
#include "platform/hid/FakeQorHid.h"
#include "platform/instance/InstanceClient.h"
#include "platform/instance/ServerInstance.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/Main.h"
#include "tests/link/RelaySim.h"
#include "tests/link/SessionLoopback.h"
#include "tests/link/forms/RelayWay.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/GuiActions.h"
#include "tests/support/PtyDevice.h"
#include "tests/support/SocketPairDevice.h"
#include "tools/devsim/DirectStore.h"
#include "tools/devsim/TransferStore.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using devsim::DeviceOptions;
using linktest::DirectDevice;
using linktest::LoopbackDevice;

constexpr int TickMs = 6000;

class FormDatTransfer : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        form = std::make_unique<TMainForm>(Directory(), QString());
        form->FormActivate();
        LanguageTexts::ClearMissingKeys(); // the main window's own texts are not this window's
        texts = std::make_unique<LanguageTexts>(dir / "KorvelNG.txt");
    }
    void TearDown() override {
        delete std::exchange(form->DatTransferWindow, nullptr);
        form->DeleteTerminalForm();
        form.reset();
        loopback.Stop();
    }

    TFormDatTransfer& Open(const QString& mode = "1") {
        delete std::exchange(form->DatTransferWindow, nullptr);
        window = new TFormDatTransfer(*form, mode, &clock);
        form->DatTransferWindow = window;
        gui::ShowActive(window);
        QObject::connect(window->RichEditVerbInfos, &QTextEdit::textChanged,
                         [this] { paneHistory << window->RichEditVerbInfos->toPlainText(); });
        dialogs.Clear();
        return *window;
    }
    QString Msg(const char* key, const char* section = "FormDatTrans") const {
        return QString::fromStdString(texts->Text(section, key));
    }
    void Settings(const std::string& section, const std::string& key, const std::string& value) {
        IniFile(dir / "KorvelNG.ini").WriteString(section, key, value);
    }
    void Fill(QRadioButton* way, const QString& number, const QString& port = "23",
              const QString& password = "1234") {
        way->setChecked(true);
        window->UpdateJobControls();
        window->EditRufNr->setText(number);
        window->EditIp5->setText(port);
        window->EditPassw->setText(password);
    }
    void Ok() { gui::Click(window->ButtonDatTransOK); }
    // A click on the radio button's indicator: its label may be shorter than the button.
    static void Pick(QRadioButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void Advance(int milliseconds) {
        clock.Advance(milliseconds, [] { QCoreApplication::processEvents(); });
    }
    // A device on a loopback port and the TCP way to it.
    void TcpTo(DeviceOptions options, const QString& password = "1234") {
        const QString address = loopback.Start(std::move(options));
        Fill(window->RadioButtonTCP, address.section(':', 0, 0), address.section(':', 1), password);
    }
    // Receiving from a device over TCP, through the connect wait.
    bool StartReceive(DeviceOptions options) {
        Open();
        TcpTo(std::move(options));
        window->RadioButtonEmpf->setChecked(true);
        Ok();
        if (!WaitConnected()) {
            return false;
        }
        Advance(Cfg_Daten_Fkt::ConnectWaitMs);
        return true;
    }
    bool WaitConnected() {
        return WaitProcessingEvents([&] { return window->Session() && window->Session()->LinkAlive(); });
    }
    // A new IP configuration named "Kunde" that stores.
    void NewDocument() {
        gui::WhenModal([](QWidget* dialog) {
            gui::Find<QComboBox>(dialog, "CBoxType")->setCurrentIndex(9);
            gui::Click(gui::Find<QPushButton>(dialog, "ButtonKndOK"));
        });
        gui::Click(form->BitBtnNeu);
        SetFieldText(form->WorkingImage.SystemName, "Kunde");
        SetFieldText(form->WorkingOptionBlock.CustomerRecord.CustomerName, "Kunde");
        form->WorkingOptionBlock.RemoteAccessMode = 1;
        dialogs.Clear();
    }
    std::string ReadFile(const char* name) const { return TempDir::ReadFile(dir / name); }
    // A new document, and a device of its type that holds its image.
    DeviceOptions DeviceWithTheDocument() {
        NewDocument();
        EXPECT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, QString()));
        const std::string image = ReadFile("Konfig.bin");
        std::filesystem::remove(dir / "Konfig.bin");
        DeviceOptions options = DirectDevice();
        options.Identity.TypeId = 0x0000B009;
        options.Data = std::make_shared<devsim::DirectStore>();
        options.Data->Areas[1].assign(image.begin(), image.end());
        return options;
    }

    ManualSessionClock clock;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<LanguageTexts> texts;
    TFormDatTransfer* window = nullptr;
    LoopbackDevice loopback;
    QStringList paneHistory;
};

TEST_F(FormDatTransfer, ComponentsTextsAndTheFixedLayout) {
    Open();
    for (const char* name : {"PanelWay",
                             "GroupBoxWeg",
                             "RadioButtonSeriell",
                             "RadioButtonUSB",
                             "RadioButtonISDNISDN",
                             "RadioButtonISDNGSM",
                             "RadioButtonModPSTN",
                             "RadioButtonModGSM",
                             "RadioButtonTCP",
                             "RadioButtonVXR",
                             "ComboBoxSerielle",
                             "ButtonEditIni",
                             "EditRufNr",
                             "EditIp5",
                             "LabelRufNr",
                             "LabelPort",
                             "AuswListe",
                             "EditPassw",
                             "EditUser",
                             "LabelDev_ID",
                             "EditVXR_ID",
                             "LabelDevPwd",
                             "EditDevPwd",
                             "LabelKey",
                             "EditKey",
                             "ButtonDevConnect",
                             "ButtonDevDisconnect",
                             "ButtonBackground",
                             "LabelVXRInfo",
                             "GroupBoxAktion",
                             "RadioButtonTerminal",
                             "RadioButtonSenden",
                             "RadioButtonEmpf",
                             "RadioButtonEmpfoAns",
                             "RadioButtonUpdate",
                             "RadioButtonHlpDsk",
                             "RadioButtonBSIKey",
                             "RadioButtonBSIScKey",
                             "RadioButtonCHIASMUSKey",
                             "RadioButtonAESKey",
                             "RadioButtonHistory",
                             "CoboBoxHist",
                             "LAllgAktionTxt",
                             "ButtonDatTransOK",
                             "ButtonVerbTrennen",
                             "ButtonDatTransAbb",
                             "ButtonDatUebern",
                             "RichEditVerbInfos",
                             "LabelVerbInfos"}) {
        EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << name;
    }
    EXPECT_THAT(LanguageTexts::MissingKeys(), ::testing::IsEmpty());
    EXPECT_EQ(window->windowTitle(), Msg("FormDatTransferName"));
    EXPECT_FALSE(window->RadioButtonISDNISDN->isVisibleTo(window));
    EXPECT_FALSE(window->RadioButtonModPSTN->isVisibleTo(window));
    EXPECT_FALSE(window->RadioButtonBSIScKey->isVisibleTo(window));
    EXPECT_FALSE(window->ButtonVerbTrennen->isEnabled());
    EXPECT_TRUE(window->RadioButtonTerminal->isChecked());
    EXPECT_EQ(gui::Items(window->CoboBoxHist).size(), 11);
    EXPECT_FALSE(form->isEnabled()) << "the main window is disabled while the window is shown";
}

// The main window's data transfer button replaces the window by a new one in opening mode 1; the
// last way used is checked again.
TEST_F(FormDatTransfer, TheDataTransferButtonOpensANewWindow) {
    TMainForm::MakeTransferWindow = [](TMainForm& main, const QString& mode) -> TransferWindow* {
        return new TFormDatTransfer(main, mode);
    };
    form->LastWayText = Open().RadioButtonTCP->text();
    window->hide(); // the main window is enabled again
    ASSERT_TRUE(form->isEnabled());
    gui::Click(form->BitBtnDatentrans);
    auto* opened = dynamic_cast<TFormDatTransfer*>(form->DatTransferWindow);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, window) << "the old window was deleted";
    window = nullptr;
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(opened->OpeningMode, 1);
    EXPECT_TRUE(opened->RadioButtonTCP->isChecked());
    EXPECT_FALSE(form->isEnabled());
    delete std::exchange(form->DatTransferWindow, nullptr);
    EXPECT_TRUE(form->isEnabled()) << "deleting the window enables the main window";
    TMainForm::MakeTransferWindow = nullptr;
}

TEST_F(FormDatTransfer, WaysSwitchTheAddressFieldsAndTheRelayControls) {
    Open();
    Fill(window->RadioButtonTCP, "");
    EXPECT_EQ(window->LabelRufNr->text(), Msg("MsgTxtTCPAdr"));
    EXPECT_TRUE(window->EditIp5->isVisible());
    EXPECT_EQ(window->EditRufNr->maxLength(), 255);
    EXPECT_FALSE(window->EditKey->isVisible());
    EXPECT_EQ(window->height(), 400);

    Pick(window->RadioButtonVXR);
    EXPECT_TRUE(window->EditKey->isVisible());
    EXPECT_EQ(window->height(), 500);
    EXPECT_EQ(window->ButtonDatTransOK->text(), Msg("ButtonVXRVerbVerb"));
    EXPECT_EQ(window->LabelPassw->text(), Msg("LabelPassw") + " " + Msg("LabelVXR"));

    Pick(window->RadioButtonModGSM);
    EXPECT_EQ(window->LabelRufNr->text(), Msg("MsgTxtRufNr"));
    EXPECT_FALSE(window->EditIp5->isVisible());
    EXPECT_EQ(window->EditRufNr->maxLength(), 19);
    EXPECT_EQ(window->ButtonDatTransOK->text(), Msg("ButtonDatTransOK"));
    // A click on the number field shows the recent entries, a double click hides them.
    QTest::mouseClick(window->EditRufNr, Qt::LeftButton);
    EXPECT_TRUE(window->AuswListe->isVisible());
    QTest::mouseDClick(window->EditRufNr, Qt::LeftButton);
    EXPECT_FALSE(window->AuswListe->isVisible());
    // Key filters by way: dial digits here, a host name on TCP.
    window->EditRufNr->clear();
    gui::TypeInto(window->EditRufNr, "12a*#");
    EXPECT_EQ(window->EditRufNr->text(), "12*#");
    Pick(window->RadioButtonTCP);
    window->EditRufNr->clear();
    gui::TypeInto(window->EditRufNr, "host-1.de*");
    EXPECT_EQ(window->EditRufNr->text(), "host-1.de");
    // Serial: the number field is emptied and the user text is off without the send action.
    Pick(window->RadioButtonSeriell);
    EXPECT_EQ(window->EditRufNr->text(), "");
    EXPECT_FALSE(window->EditUser->isEnabled());
    EXPECT_FALSE(window->EditRufNr->isEnabled());
}

TEST_F(FormDatTransfer, OpeningModeZeroOrNoSystemNameDisablesSending) {
    struct Row {
        const char* Mode;
        bool Named;
        bool SendEnabled;
    };
    for (const Row& row : {Row{"1", true, true}, Row{"0", true, false}, Row{"1", false, false}}) {
        SCOPED_TRACE(row.Mode);
        SetFieldText(form->WorkingImage.SystemName, row.Named ? "Kunde" : "");
        Open(row.Mode);
        EXPECT_EQ(window->RadioButtonSenden->isEnabled(), row.SendEnabled);
    }
}

// Settings and opening modes that are not numbers give their defaults.
TEST_F(FormDatTransfer, TextsThatAreNoNumbersGiveTheDefaults) {
    Settings("Urdo", "PausePSTN", "lang");
    Settings("System", "RufNrCfg", "ja");
    Open("eins");
    EXPECT_EQ(window->OpeningMode, 1);
    EXPECT_EQ(window->ModemPause, 2000);
    EXPECT_FALSE(form->NumbersFromConfiguration);
    EXPECT_TRUE(window->RadioButtonTerminal->isChecked());
    Settings("Urdo", "PausePSTN", "300");
    Settings("System", "RufNrCfg", "2");
    Open("6");
    EXPECT_EQ(window->OpeningMode, 6);
    EXPECT_EQ(window->ModemPause, 300);
    EXPECT_TRUE(form->NumbersFromConfiguration);
}

// On the modem and ISDN-GSM ways the connect waits the modem pause before the job starts.
TEST_F(FormDatTransfer, ModemWaysWaitThePauseAfterTheConnect) {
    Settings("Urdo", "AutoStart", "0");
    Settings("Urdo", "UrdoHost", "localhost");
    Settings("Urdo", "PausePSTN", "1500");
    Open();
    Fill(window->RadioButtonModGSM, "123");
    window->RadioButtonEmpf->setChecked(true);
    Ok();
    Advance(TFormDatTransfer::DialWaitMs);
    ASSERT_NE(window->Session(), nullptr);
    window->HandleSessionMessage({SessionMessages::WM_PORTCONNECT, 0, {}});
    Advance(1499);
    EXPECT_FALSE(window->Session()->LinkAlive());
    Advance(1);
    EXPECT_TRUE(window->Session()->LinkAlive());
}

// Every refusal shows one message box and leaves the window without a session.
TEST_F(FormDatTransfer, OkRefusals) {
    Settings("Urdo", "AutoStart", "0");
    struct Row {
        const char* Name;
        std::function<void()> Prepare;
        QString Message;
    };
    const auto tcp = [this](const QString& address, const QString& port) {
        return [=, this] { Fill(window->RadioButtonTCP, address, port); };
    };
    const auto dialled = [this](const QString& number) {
        return [=, this] { Fill(window->RadioButtonISDNGSM, number); };
    };
    const Row rows[] = {
        {"user",
         [this] {
             Fill(window->RadioButtonTCP, "127.0.0.1");
             window->RadioButtonSenden->setChecked(true);
             window->UpdateJobControls();
         },
         Msg("MsgUserError")},
        {"password", [this] { Fill(window->RadioButtonTCP, "127.0.0.1", "23", ""); },
         Msg("MsgRemoteOhnePWD")},
        {"port 0", tcp("127.0.0.1", "0"), Msg("MsgIPPortError", "Allg")},
        {"port 65536", tcp("127.0.0.1", "65536"), Msg("MsgIPPortError", "Allg")},
        {"port empty", tcp("127.0.0.1", ""), Msg("MsgIPPortError", "Allg")},
        {"address", tcp("300.1.2.3", "23"), Msg("MsgIpErrorDatF", "Allg")},
        {"relay key",
         [this] {
             Fill(window->RadioButtonVXR, "127.0.0.1");
             window->EditUser->setText("Techniker");
             window->EditKey->setText(QString(31, 'A'));
         },
         Msg("MsgVXRKeyError")},
        {"blank in number", dialled("12 3"), Msg("MsgIsdnNotationError")},
        {"letter in number", dialled("12a3"), Msg("MsgIsdnNotationError")},
        {"no server host", dialled("123"), Msg("MsgKeinUrdo")},
        {"firmware file",
         [this] {
             Fill(window->RadioButtonTCP, "127.0.0.1");
             window->RadioButtonUpdate->setChecked(true);
             dialogs.AnswerFile(Directory() + "/fehlt.bin");
         },
         Msg("MsgKeinPrgUpFile")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Open();
        row.Prepare();
        Ok();
        EXPECT_EQ(dialogs.MessageTexts(), QStringList{row.Message});
        EXPECT_EQ(window->Session(), nullptr);
        EXPECT_TRUE(window->ButtonDatTransOK->isEnabled());
        EXPECT_TRUE(window->GroupBoxWeg->isEnabled());
    }
    // An opening mode whose action group shows nothing checked has no job.
    Open("18");
    Fill(window->RadioButtonTCP, "127.0.0.1");
    Ok();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Msg("MsgNoAktion", "CfgDatenFkt")});
    EXPECT_EQ(window->Session(), nullptr);
}

TEST_F(FormDatTransfer, TheSessionGetsTheWayAddressAndJob) {
    Settings("Urdo", "AutoStart", "0");
    Settings("Urdo", "UrdoHost", "localhost");
    Settings("Urdo", "Amt", "0");
    struct Row {
        const char* Name;
        QRadioButton* TFormDatTransfer::*Way;
        QString Number;
        QRadioButton* TFormDatTransfer::*Action;
        int HistoryIndex;
        int ExpectedWay;
        QString Address;
        int Job;
        int HistoryKind;
    };
    using W = TFormDatTransfer;
    const Row rows[] = {
        {"leading zeros", &W::RadioButtonTCP, "127.000.000.001", &W::RadioButtonEmpf, 0, 3, "127.0.0.1:1", 5,
         0},
        {"host name", &W::RadioButtonTCP, "localhost", &W::RadioButtonTerminal, 0, 3, "localhost:1", 3, 0},
        {"isdn gsm", &W::RadioButtonISDNGSM, "123", &W::RadioButtonEmpfoAns, 0, 0, "0123C11", 5, 0},
        {"isdn isdn", &W::RadioButtonISDNISDN, "0301", &W::RadioButtonHistory, 9, 0, "00301C18", 25, 13},
        {"modem gsm", &W::RadioButtonModGSM, "#12", &W::RadioButtonHistory, 3, 1, "0#12C4", 25, 3},
        {"modem pstn", &W::RadioButtonModPSTN, "55", &W::RadioButtonEmpf, 0, 1, "055C4", 5, 0},
        {"usb", &W::RadioButtonUSB, "", &W::RadioButtonEmpf, 0, 4, "", 5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Open();
        Fill(window->*row.Way, row.Number, "1");
        (window->*row.Action)->setChecked(true);
        window->CoboBoxHist->SetItemIndex(row.HistoryIndex);
        Ok();
        if (row.ExpectedWay <= 1) {
            Advance(TFormDatTransfer::DialWaitMs - 1);
            EXPECT_EQ(window->Session(), nullptr) << "the dialled way waits 500 ms first";
            Advance(1);
        }
        ASSERT_NE(window->Session(), nullptr);
        EXPECT_EQ(window->Session()->Way(), row.ExpectedWay);
        EXPECT_EQ(window->Session()->Address(), row.Address);
        EXPECT_EQ(window->Session()->JobKind(), row.Job);
        EXPECT_EQ(window->Session()->History().Kind, 0);
        EXPECT_EQ(form->ReceiveWithoutAnnouncementsChosen, row.Action == &W::RadioButtonEmpfoAns);
        EXPECT_EQ(form->LastWayText, (window->*row.Way)->text());
        EXPECT_FALSE(window->ButtonDatTransOK->isEnabled());
        EXPECT_TRUE(window->ButtonVerbTrennen->isEnabled());
        EXPECT_FALSE(window->GroupBoxWeg->isEnabled());
        EXPECT_EQ(window->EditPassw->text(), "");
        EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty());
        if (row.HistoryKind != 0) {
            EXPECT_EQ(window->HistoryKinds[static_cast<std::size_t>(row.HistoryIndex)], row.HistoryKind);
        }
    }
}

// The key entry and the service view are the main window's: a set outcome stops the start without
// a message of this window.
TEST_F(FormDatTransfer, KeyEntryAndServiceViewGoThroughTheMainWindow) {
    using W = TFormDatTransfer;
    struct Row {
        QRadioButton* W::*Action;
        int KeyKind; // -1: the service view
        bool Refused;
        int Job;
    };
    const Row rows[] = {
        {&W::RadioButtonBSIKey, 0, true, 0},        {&W::RadioButtonBSIKey, 0, false, 12},
        {&W::RadioButtonCHIASMUSKey, 2, false, 12}, {&W::RadioButtonAESKey, 3, false, 16},
        {&W::RadioButtonHlpDsk, -1, true, 0},       {&W::RadioButtonHlpDsk, -1, false, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(&row - rows);
        QStringList asked;
        form->RunKeyEntry = [&](int kind) {
            asked << QString("key:%1").arg(kind);
            form->KeyCommandStatus[2] = row.Refused;
        };
        form->OpenServiceView = [&] {
            asked << "view";
            form->KeyCommandStatus[0] = row.Refused;
        };
        Open();
        Fill(window->RadioButtonTCP, "127.0.0.1", "1");
        (window->*row.Action)->setChecked(true);
        Ok();
        EXPECT_EQ(asked, QStringList{row.KeyKind < 0 ? QString("view") : QString("key:%1").arg(row.KeyKind)});
        EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty());
        ASSERT_EQ(window->Session() != nullptr, !row.Refused);
        if (window->Session()) {
            EXPECT_EQ(window->Session()->JobKind(), row.Job);
        }
        EXPECT_EQ(window->OpeningMode, row.KeyKind < 0 ? 6 : 1);
    }
    form->RunKeyEntry = nullptr;
    form->OpenServiceView = nullptr;
}

TEST_F(FormDatTransfer, SendingAsksAboutRemoteAccessOnDialledAndTcpWaysOnly) {
    Settings("Urdo", "AutoStart", "0");
    Settings("Urdo", "UrdoHost", "localhost");
    NewDocument();
    form->WorkingOptionBlock.RemoteAccessMode = 0;
    using W = TFormDatTransfer;
    struct Row {
        QRadioButton* W::*Way;
        QRadioButton* W::*Action;
        bool Asked;
    };
    const Row rows[] = {
        {&W::RadioButtonTCP, &W::RadioButtonSenden, true},
        {&W::RadioButtonISDNGSM, &W::RadioButtonSenden, true},
        {&W::RadioButtonModGSM, &W::RadioButtonSenden, true},
        {&W::RadioButtonUSB, &W::RadioButtonSenden, false},
        {&W::RadioButtonSeriell, &W::RadioButtonSenden, false},
        {&W::RadioButtonVXR, &W::RadioButtonSenden, false},
        {&W::RadioButtonTCP, &W::RadioButtonEmpf, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(&row - rows);
        Open();
        Fill(window->*row.Way,
             row.Way == &W::RadioButtonTCP || row.Way == &W::RadioButtonVXR ? "127.0.0.1" : "123", "1");
        (window->*row.Action)->setChecked(true);
        window->UpdateJobControls();
        window->EditUser->setText("Techniker");
        dialogs.AnswerMessage(MsgResult::No);
        Ok();
        Advance(TFormDatTransfer::DialWaitMs);
        EXPECT_EQ(dialogs.MessageTexts().contains(Msg("MsgDelRemote")), row.Asked);
        EXPECT_EQ(window->Session() == nullptr, row.Asked) << "declining stops the start";
    }
    EXPECT_EQ(TextOf(form->WorkingImage.TransferUserText), "Techniker");
}

// The user text stays while the actions change and comes back in the next window with the last TCP
// address; the password does not. A host that is not found is named in the info pane.
TEST_F(FormDatTransfer, UserTextAndAddressAreKeptAndAnUnknownHostIsNamed) {
    NewDocument();
    Open();
    Pick(window->RadioButtonTCP);
    Fill(window->RadioButtonTCP, "geraet..example", "4001", "Geheim");
    Pick(window->RadioButtonSenden);
    gui::TypeInto(window->EditUser, "Techniker");
    Pick(window->RadioButtonEmpf);
    Pick(window->RadioButtonSenden);
    EXPECT_EQ(window->EditUser->text(), "Techniker");
    Ok();
    ASSERT_TRUE(WaitProcessingEvents(
        [&] { return window->RichEditVerbInfos->toPlainText().contains("nicht gefunden"); }));
    EXPECT_TRUE(window->RichEditVerbInfos->toPlainText().contains(
        "TCP-Fehler. Der Rechner „geraet..example“ wurde nicht gefunden."))
        << window->RichEditVerbInfos->toPlainText().toStdString();
    EXPECT_FALSE(window->RichEditVerbInfos->toPlainText().contains("Error:"));

    Open();
    EXPECT_TRUE(window->RadioButtonTCP->isChecked());
    EXPECT_EQ(window->EditRufNr->text(), "geraet..example");
    EXPECT_EQ(window->EditIp5->text(), "4001");
    EXPECT_EQ(window->EditUser->text(), "Techniker");
    EXPECT_EQ(window->EditPassw->text(), "");
    EXPECT_EQ(ReadFile("KorvelNG.ini").find("Geheim"), std::string::npos) << "the password is not kept";
}

// A failed TCP job and a job ended with Trennen leave the window shown and the main window
// disabled; closing the window gives the main window back.
TEST_F(FormDatTransfer, TheMainWindowStaysDisabledWhileTheWindowIsShown) {
    Open();
    Fill(window->RadioButtonTCP, "geraet..example", "4001", "Geheim");
    Pick(window->RadioButtonEmpf);
    Ok();
    ASSERT_TRUE(WaitProcessingEvents(
        [&] { return window->RichEditVerbInfos->toPlainText().contains("nicht gefunden"); }));
    Advance(200); // DestroyClass
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(window->ButtonDatTransOK->isEnabled()) << "back in the choice";
    EXPECT_FALSE(form->isEnabled());
    EXPECT_FALSE(form->BitBtnDatentrans->isEnabled());

    // Trennen during a job to a device that does not answer.
    DeviceOptions mute = DirectDevice();
    mute.Mute = true;
    TcpTo(mute, "Geheim");
    Ok();
    ASSERT_TRUE(WaitConnected());
    gui::Click(window->ButtonVerbTrennen);
    Advance(200); // DestroyClass
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(window->ButtonDatTransOK->isEnabled()) << "back in the choice";
    EXPECT_FALSE(form->isEnabled());
    gui::Click(window->ButtonDatTransAbb);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(form->isEnabled());
}

// A whole job 1 then a receive (job 5, going on as 0) from the window: progress, the end, the
// session deleted 200 ms later, the received configuration shown once and the window closed.
TEST_F(FormDatTransfer, SendThenReceiveTheConfiguration) {
    NewDocument();
    auto store = std::make_shared<devsim::DirectStore>();
    DeviceOptions options = DirectDevice();
    options.Identity.TypeId = 0x0000B009; // QXL, configuration type 9
    options.Data = store;
    Open();
    TcpTo(options, "Geheim");
    window->RadioButtonSenden->setChecked(true);
    window->UpdateJobControls();
    window->EditUser->setText("Techniker");
    Ok();
    ASSERT_NE(window->Session(), nullptr);
    ASSERT_TRUE(WaitConnected());
    Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    ASSERT_TRUE(WaitProcessingEvents([&] { return !window->ButtonVerbTrennen->isEnabled(); }, 20000))
        << "the configuration result ends the link (1428 with 98)";
    EXPECT_FALSE(window->ButtonDatTransOK->isEnabled()) << "98: the configuration was accepted";
    Advance(2 * Cfg_Daten_Fkt::ConfigResultWaitMs);
    ASSERT_TRUE(window->DestroyClass.Enabled());
    Advance(199);
    EXPECT_NE(window->Session(), nullptr);
    Advance(1);
    EXPECT_EQ(window->Session(), nullptr);
    EXPECT_TRUE(window->isVisible()) << "after sending the window stays with its info pane";
    const std::vector<std::uint8_t> sent = [&] {
        std::lock_guard guard(store->Lock);
        return store->Areas[1];
    }();
    const std::string image = ReadFile("Konfig.bin");
    EXPECT_EQ(std::string(sent.begin(), sent.end()), image);
    // The device got the scrambled password, not the typed one.
    const auto frames = loopback.Device->Received();
    const auto login = std::find_if(frames.begin(), frames.end(),
                                    [](const auto& f) { return f.Group == '1' && f.Command == 'B'; });
    ASSERT_NE(login, frames.end());
    EXPECT_EQ(std::string(login->Payload.begin(), login->Payload.end()), ScrambleBytes("Geheim"));
    loopback.Stop();

    // The device sends it back.
    std::filesystem::remove(dir / "Konfig.bin");
    SetFieldText(form->WorkingImage.SystemName, "Anders");
    window->RadioButtonEmpf->setChecked(true);
    window->UpdateJobControls();
    TcpTo(options);
    dialogs.AnswerFile(Directory() + "/Daten/Kunde.IP");
    Ok();
    ASSERT_TRUE(WaitConnected());
    Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    ASSERT_TRUE(WaitProcessingEvents([&] { return window->DestroyClass.Enabled(); }, 20000));
    EXPECT_EQ(window->Session()->JobKind(), 0);
    EXPECT_EQ(form->LastResult, 1);
    EXPECT_TRUE(window->isVisible());
    Advance(200);
    EXPECT_EQ(window->Session(), nullptr);
    EXPECT_EQ(form->LastResult, 0) << "shown once: the outcome is reset";
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Kunde");
    // The save dialog proposed the received configuration's name in the data folder.
    const auto isSave = [](const ShownDialog& d) { return d.kind == ShownDialog::Kind::SaveFile; };
    const auto save = std::find_if(dialogs.Shown().begin(), dialogs.Shown().end(), isSave);
    ASSERT_NE(save, dialogs.Shown().end());
    EXPECT_EQ(save->fileName, "Kunde.IP");
    EXPECT_EQ(save->directory, Directory() + "/Daten/");
    EXPECT_TRUE(std::filesystem::exists(dir / "Daten" / "Kunde.IP"));
}

// A received configuration is saved at once (through the save dialog); an existing customer file of
// that name with other bytes is kept first as the next numbered copy in Daten/History, and the user is
// told its name.
TEST_F(FormDatTransfer, ReceivingOverAnExistingCustomerFileKeepsItAsACopy) {
    const DeviceOptions options = DeviceWithTheDocument();
    const std::filesystem::path customer = dir / "Daten" / "Kunde.IP";
    const std::filesystem::path history = dir / "Daten" / "History";
    const std::string old = "die Datei des Kunden, von Hand gepflegt";
    TempDir::WriteFile(customer, old);
    std::filesystem::create_directories(history);
    TempDir::WriteFile(history / "Kunde.IP.~1", "eine frühere Kopie");
    Open();
    TcpTo(options);
    window->RadioButtonEmpf->setChecked(true);
    window->UpdateJobControls();
    dialogs.AnswerFile(Directory() + "/Daten/Kunde.IP");
    Ok();
    ASSERT_TRUE(WaitConnected());
    Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    ASSERT_TRUE(WaitProcessingEvents([&] { return window->DestroyClass.Enabled(); }, 20000));
    Advance(200);
    ASSERT_TRUE(std::filesystem::exists(history / "Kunde.IP.~2")) << "the next number";
    EXPECT_TRUE(TempDir::ReadFile(history / "Kunde.IP.~2") == old) << "the file as it was";
    EXPECT_TRUE(TempDir::ReadFile(history / "Kunde.IP.~1") == "eine frühere Kopie");
    const std::string saved = TempDir::ReadFile(customer);
    EXPECT_TRUE(saved.size() > old.size() && saved.find("Kunde") != std::string::npos) << "the received one";
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_TRUE(
        dialogs.MessageTexts()[0].endsWith(QString::fromStdString((history / "Kunde.IP.~2").string())));
    EXPECT_TRUE(paneHistory.join('\n').contains("Kunde.IP.~2"));
}

// A service session reads the device's configuration first (job 5), shows it, and goes on as the
// service job (6) in the same session: the window hides and the system information is asked for.
TEST_F(FormDatTransfer, ServiceSessionGoesOnFromTheConfigurationReadWithoutANewSession) {
    const DeviceOptions options = DeviceWithTheDocument();
    Open("6");
    EXPECT_FALSE(window->GroupBoxAktion->isVisibleTo(window));
    EXPECT_EQ(window->LAllgAktionTxt->text(), Msg("MsgCaptionHlpdesk"));
    TcpTo(options);
    Ok();
    ASSERT_TRUE(WaitConnected());
    Cfg_Daten_Fkt* session = window->Session();
    EXPECT_TRUE(form->ReceiveWithoutAnnouncementsChosen);
    Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    ASSERT_TRUE(WaitProcessingEvents([&] { return !window->isVisible(); }, 20000));
    EXPECT_EQ(window->Session(), session);
    EXPECT_EQ(session->JobKind(), 6);
    EXPECT_EQ(form->LastResult, 0);
    EXPECT_FALSE(window->DestroyClass.Enabled());
    ASSERT_TRUE(WaitProcessingEvents([&] {
        const auto frames = loopback.Device->Received();
        return !frames.empty() && frames.back().Group == '2' && frames.back().Command == 'Q' &&
               frames.back().Payload.at(0) == 3;
    }));
    EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Kunde");
}

// After a provider list was read, Übernehmen hands it to the open path page and closes the window.
TEST_F(FormDatTransfer, ProviderListIsTakenOverOnlyWhenOneWasRead) {
    int shown = 0;
    static int* counter = nullptr;
    counter = &shown;
    TMainForm::ShowProviderList = [](PageHost&) { ++*counter; };
    for (const std::uint8_t status : {0, 1}) {
        SCOPED_TRACE(status);
        form->WorkingImage.GsmPathBlock.ProviderTable[0].ProviderStatus = status;
        Open("19");
        window->CmAbbruchDat(0);
        EXPECT_EQ(window->ButtonDatUebern->isVisible(), status != 0);
    }
    gui::Click(window->ButtonDatUebern);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(window->isVisible());
    TMainForm::ShowProviderList = nullptr;
}

// A device that never acknowledges: on TCP the ticks count down without a resend, then the job
// ends with "MsgKeineAntwort".
TEST_F(FormDatTransfer, MuteDeviceOnTcpGetsNoResend) {
    DeviceOptions options = DirectDevice();
    options.Mute = true;
    ASSERT_TRUE(StartReceive(options));
    ASSERT_TRUE(WaitProcessingEvents([&] { return loopback.Device->Received().size() == 1; }));
    for (int tick = 0; tick < 3; ++tick) {
        Advance(TickMs);
        EXPECT_NE(window->Session(), nullptr);
    }
    EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty());
    Advance(TickMs);
    EXPECT_EQ(window->Session(), nullptr);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Msg("MsgKeineAntwort")});
    EXPECT_TRUE(paneHistory.last().contains(Msg("MsgKeineAntwort")));
    EXPECT_TRUE(window->ButtonDatTransOK->isEnabled());
    ASSERT_TRUE(WaitProcessingEvents([&] { return loopback.Device->Ended(); }));
    EXPECT_EQ(loopback.Device->Received().size(), 1u) << "no frame is repeated on TCP";
}

// A device that goes silent at any step of a job: the job ends within the supervision's count of
// intervals with "MsgKeineAntwort", and the window takes a new job. Silent means the step's request
// gets no acknowledgement (the CfgData timer's three ticks without a resend on TCP, then the end: four
// of its intervals, 30 s ones while DELETE is outstanding, 20 s ones while the boot mode is being
// entered), or, for a request that waits for a reply, an acknowledgement and no answer (the link
// watchdog, 60 s). The device answers every
// frame before the step's request as it should. A service job whose configuration read met a silent
// device used to wait for ever after the watchdog: nothing ended its session before the view shows.
class SilentDevice : public FormDatTransfer {
protected:
    struct Step {
        const char* Name;
        char Group;
        char Command;
        int DataFunction;     // -1: any
        int Interval;         // ms, the CfgData interval while the step's request is outstanding
        bool Answered = true; // false: the link acknowledgement alone moves the job on
    };
    // Starts the job on a fresh window against the device.
    void Start(int job, DeviceOptions options) {
        Open(job == 6 ? "6" : "1");
        TcpTo(std::move(options));
        if (job != 6) {
            QRadioButton* action = job == 0   ? window->RadioButtonEmpf
                                   : job == 1 ? window->RadioButtonSenden
                                              : window->RadioButtonUpdate;
            action->setChecked(true);
            window->UpdateJobControls();
            window->EditUser->setText("Techniker");
        }
        if (job == 2) {
            dialogs.AnswerFile(firmware);
        }
        Ok();
        ASSERT_TRUE(WaitConnected());
        Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    }
    DeviceOptions Device() {
        DeviceOptions options = DirectDevice();
        options.Identity.TypeId = 0x0000B009;
        options.Capability = 0x40 | 0x20; // numbered frames, large firmware chunks
        options.Data = std::make_shared<devsim::DirectStore>();
        options.Data->Areas[1].assign(image.begin(), image.end());
        options.Transfers = std::make_shared<devsim::TransferStore>();
        return options;
    }
    static bool Matches(const devsim::ReceivedFrame& frame, const Step& step) {
        return frame.Group == step.Group && frame.Command == step.Command &&
               (step.DataFunction < 0 || (frame.Payload.size() > 1 && frame.Payload[1] == step.DataFunction));
    }
    // Moves the test clock on a second at a time until the window has no session and takes a new
    // job; the seconds it took, -1 when it did not within the limit.
    int SecondsToEnd(int limit) {
        for (int second = 1; second <= limit; ++second) {
            Advance(1000);
            if (window->Session() == nullptr && window->ButtonDatTransOK->isEnabled()) {
                return second;
            }
        }
        return -1;
    }

    std::string image;
    QString firmware;
};

TEST_F(SilentDevice, EveryStepOfAJobEndsWithinItsSupervision) {
    NewDocument();
    ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, QString()));
    image = ReadFile("Konfig.bin");
    std::string file(3000, '\0'); // a firmware file: header with version, hardware id and flags
    std::copy_n("QX V5.60", 8, file.begin() + 16);
    file[34] = static_cast<char>(0xB0);
    file[36] = 1;
    TempDir::WriteFile(dir / "fw.bin", file);
    firmware = Directory() + "/fw.bin";
    constexpr int Tick = TickMs;
    constexpr int ControlMs = 60000; // the link watchdog
    constexpr int MarginS = 15;
    const Step identify{"identification", '1', 'A', -1, Tick};
    const Step login{"login", '1', 'B', -1, Tick};
    const Step readRequest{"read request", '2', 'D', 2, Tick};
    const Step writeRequest{"write request", '2', 'D', 1, Tick};
    const Step size{"size", '2', 'D', 4, Tick};
    const Step erase{"delete", '2', 'D', 5, Cfg_Daten_Fkt::DeleteSupervisionMs};
    const Step write{"write", '2', 'D', 7, Tick, false};
    const Step read{"read", '2', 'D', 6, Tick};
    const Step stop{"stop, the CFGRES wait", '2', 'D', 3, Tick};
    const Step software{"firmware request", '1', 'C', -1, Tick};
    const Step bootMode{"boot mode", '0', ' ', -1, 20000};
    const Step chunk{"firmware data", '0', '"', -1, Tick, false};
    const Step service{"service request", '2', 'Q', -1, Tick};
    const struct {
        int Job;
        std::vector<Step> Steps;
    } jobs[] = {
        {0, {identify, login, readRequest, size, read, stop}},
        {1, {identify, login, writeRequest, size, erase, write, stop}},
        {2, {identify, login, software, bootMode, chunk}},
        {6, {identify, login, readRequest, size, read, service}},
    };
    for (const auto& job : jobs) {
        // The whole job against a device that answers everything: the frames it gets.
        Start(job.Job, Device());
        ASSERT_TRUE(WaitProcessingEvents(
            [&] {
                Advance(100);
                return window->Session() == nullptr ||
                       (job.Job == 6 && loopback.Device->Count('2', 'Q') > 0); // the service session runs
            },
            20000))
            << job.Job;
        const std::vector<devsim::ReceivedFrame> frames = loopback.Device->Received();
        loopback.Stop();
        for (const Step& step : job.Steps) {
            const auto at =
                std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return Matches(f, step); });
            ASSERT_NE(at, frames.end()) << job.Job << " " << step.Name;
            for (const bool acknowledged : {false, true}) {
                if (acknowledged && !step.Answered) {
                    continue; // acknowledged, such a step is not silent
                }
                SCOPED_TRACE(std::to_string(job.Job) + " " + step.Name +
                             (acknowledged ? " acknowledged" : ""));
                DeviceOptions options = Device();
                options.MuteAfterFrames = static_cast<int>(at - frames.begin());
                options.MuteAcknowledges = acknowledged;
                Start(job.Job, options);
                ASSERT_TRUE(WaitProcessingEvents([&] {
                    return static_cast<int>(loopback.Device->Received().size()) > options.MuteAfterFrames;
                }));
                dialogs.Clear();
                const int seconds = SecondsToEnd(200);
                EXPECT_GT(seconds, 0) << "the job never ended";
                // A device that does not identify itself is first given the identification wait.
                const int first = step.Group == identify.Group && step.Command == identify.Command
                                      ? TFormDatTransfer::UserRequestMs
                                      : 0;
                EXPECT_LE(seconds, (first + (acknowledged ? ControlMs : 4 * step.Interval)) / 1000 + MarginS);
                EXPECT_TRUE(window->RichEditVerbInfos->toPlainText().contains(Msg("MsgKeineAntwort")))
                    << window->RichEditVerbInfos->toPlainText().toStdString() << "|"
                    << dialogs.MessageTexts().join("|").toStdString();
                EXPECT_TRUE(window->GroupBoxAktion->isEnabled());
                loopback.Stop();
            }
        }
    }
}

// A device that acknowledges the data request but never answers: TimerCtrl gives up after 60 s.
TEST_F(FormDatTransfer, ControlTimerGivesUpAfterSixtySeconds) {
    ASSERT_TRUE(StartReceive(DirectDevice())); // no data store: '2' 'D' is only acknowledged
    ASSERT_TRUE(WaitProcessingEvents([&] {
        const auto frames = loopback.Device->Received();
        return !frames.empty() && frames.back().Group == '2' && frames.back().Command == 'D';
    }));
    ASSERT_TRUE(WaitProcessingEvents([&] { return window->TimerCtrl.Enabled(); }));
    Advance(59999);
    EXPECT_NE(window->Session(), nullptr);
    Advance(1);
    EXPECT_EQ(window->Session(), nullptr);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Msg("MsgKeineAntwort")});
}

// A service session whose keep-alive runs never times out; once it is a plain job again the
// control timer ends it.
TEST_F(FormDatTransfer, ServiceSessionWithKeepAliveNeverTimesOut) {
    ASSERT_TRUE(StartReceive(DirectDevice())); // no data store: '2' 'D' is only acknowledged
    ASSERT_TRUE(WaitProcessingEvents([&] { return window->TimerCtrl.Enabled(); }));
    Cfg_Daten_Fkt* session = window->Session();
    session->SetJobKind(6);
    form->SessionCommand(9, 1);
    for (int second = 0; second < 130; ++second) {
        Advance(1000);
        ASSERT_TRUE(WaitProcessingEvents([&] { return session->Outstanding() == 0; }));
    }
    EXPECT_EQ(window->Session(), session);
    EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty());
    EXPECT_GT(loopback.Device->Received().size(), 10u) << "keep-alives went out";
    form->SessionCommand(9, 0);
    session->SetJobKind(0);
    Advance(60000);
    EXPECT_EQ(window->Session(), nullptr);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Msg("MsgKeineAntwort")});
}

// A terminal job runs on through the ticks of a silent device; as another job the same ticks end it.
TEST_F(FormDatTransfer, TerminalJobRunsOnThroughTheTicks) {
    DeviceOptions options = DirectDevice();
    options.Mute = true;
    ASSERT_TRUE(StartReceive(options));
    window->Session()->SetJobKind(3);
    loopback.Device->SendTextBurst("Menue\r\n");
    for (int second = 0; second < 130; ++second) {
        Advance(1000);
    }
    ASSERT_NE(window->Session(), nullptr);
    EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty());
    window->Session()->SetJobKind(0);
    Advance(4 * TickMs);
    EXPECT_EQ(window->Session(), nullptr);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Msg("MsgKeineAntwort")});
}

// The serial way: the device on the far end of a pseudo-terminal.
class FormDatTransferSerial : public FormDatTransfer {
protected:
    void StartSerial(DeviceOptions options) {
        device = std::make_unique<PtyDevice>(std::move(options));
        ASSERT_TRUE(device->Valid());
        Open();
        Pick(window->RadioButtonSeriell);
        window->ComboBoxSerielle->SetItems({QString::fromStdString(device->PortPath())});
        window->ComboBoxSerielle->SetItemIndex(0);
        window->RadioButtonEmpf->setChecked(true);
        Ok();
        ASSERT_NE(window->Session(), nullptr);
        ASSERT_TRUE(window->TimerConnect.Enabled());
    }
    void TearDown() override {
        FormDatTransfer::TearDown();
        device.reset();
    }
    std::string Raw() const { return device->Device().Raw(); }

    std::unique_ptr<PtyDevice> device;
};

const std::string WakeUp{"\x03\x6C", 2};

// Bytes on the line keep delaying the connect; the first quiet 500 ms tick starts it.
TEST_F(FormDatTransferSerial, BytesOnTheLineDelayTheConnect) {
    StartSerial(DirectDevice());
    for (int burst = 0; burst < 4; ++burst) {
        device->Device().SendTextBurst("Start\r\n");
        ASSERT_TRUE(WaitProcessingEvents([&] { return window->Session()->LinkAlive(); }));
        Advance(500);
        EXPECT_FALSE(window->Session()->LinkAlive()) << "the tick takes the flag back";
        EXPECT_TRUE(window->TimerConnect.Enabled());
    }
    Advance(500);
    EXPECT_FALSE(window->TimerConnect.Enabled());
    EXPECT_TRUE(WaitProcessingEvents([&] { return Raw() == WakeUp; })) << "OnConnected wakes the device";
}

// A mute device on the serial way gets the identical frame three times more, then the job ends.
TEST_F(FormDatTransferSerial, MuteDeviceGetsThreeResendsOfTheSameFrame) {
    DeviceOptions options = DirectDevice();
    options.Mute = true;
    StartSerial(options);
    Advance(500);
    Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    ASSERT_TRUE(WaitProcessingEvents([&] { return Raw().size() > WakeUp.size(); }));
    const std::string frame = Raw().substr(WakeUp.size());
    for (int resend = 1; resend <= 3; ++resend) {
        Advance(TickMs);
        EXPECT_TRUE(WaitProcessingEvents(
            [&] { return Raw().size() == WakeUp.size() + (resend + 1) * frame.size(); }));
    }
    EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty());
    std::string expected = WakeUp;
    for (int copy = 0; copy < 4; ++copy) {
        expected += frame;
    }
    EXPECT_EQ(Raw(), expected);
    Advance(TickMs);
    EXPECT_EQ(window->Session(), nullptr);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Msg("MsgKeineAntwort")});
}

// A port that does not open stops the session while it is constructed: the window is back in the
// choice state without a session.
TEST_F(FormDatTransfer, APortThatDoesNotOpenLeavesTheChoiceState) {
    Open();
    Pick(window->RadioButtonSeriell);
    window->ComboBoxSerielle->SetItems({Directory() + "/kein-port"});
    window->ComboBoxSerielle->SetItemIndex(0);
    window->RadioButtonEmpf->setChecked(true);
    Ok();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Msg("MsgKeineCom", "CfgDatenFkt")});
    EXPECT_EQ(window->Session(), nullptr);
    EXPECT_FALSE(window->SessionActive);
    EXPECT_TRUE(window->ButtonDatTransOK->isEnabled());
    EXPECT_FALSE(window->ButtonVerbTrennen->isEnabled());
    EXPECT_TRUE(window->GroupBoxWeg->isEnabled());
    EXPECT_TRUE(window->GroupBoxAktion->isEnabled());
    EXPECT_FALSE(window->TimerConnect.Enabled());
}

// The USB way over the fake USB library: the connect of the adopted device ends the quiet-line
// wait and starts the job; the received configuration is shown and the window closes.
TEST_F(FormDatTransfer, UsbReceiveRunsFromTheDevicesConnect) {
    const DeviceOptions options = DeviceWithTheDocument();
    FakeQorHid fake;
    SocketPairDevice line(options);
    fake.AttachLine(1, line.TakeNearEnd());
    Open();
    Pick(window->RadioButtonUSB);
    window->RadioButtonEmpf->setChecked(true);
    Ok();
    ASSERT_NE(window->Session(), nullptr);
    EXPECT_EQ(window->Session()->Way(), Cfg_Daten_Fkt::WayUsb);
    ASSERT_TRUE(WaitProcessingEvents([&] { return !window->TimerConnect.Enabled(); }))
        << "the device's connect stops the quiet-line wait";
    Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    ASSERT_TRUE(WaitProcessingEvents([&] { return window->DestroyClass.Enabled(); }, 20000));
    EXPECT_EQ(form->LastResult, 1);
    Advance(200);
    EXPECT_EQ(window->Session(), nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Kunde");
    EXPECT_EQ(line.Device().Raw().substr(0, 2), std::string("\x03\x6C", 2));
}

// A refused login on USB: the job ends half a second after the box, not at once.
TEST_F(FormDatTransfer, ARefusedLoginOnUsbEndsHalfASecondAfterTheBox) {
    DeviceOptions options = DeviceWithTheDocument();
    options.LoginAnswer = 'c';
    FakeQorHid fake;
    SocketPairDevice line(options);
    fake.AttachLine(1, line.TakeNearEnd());
    Open();
    Pick(window->RadioButtonUSB);
    Pick(window->RadioButtonEmpf);
    Ok();
    ASSERT_TRUE(WaitProcessingEvents([&] { return !window->TimerConnect.Enabled(); }));
    Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    ASSERT_TRUE(WaitProcessingEvents([&] { return !dialogs.MessageTexts().isEmpty(); }, 20000));
    EXPECT_TRUE(dialogs.MessageTexts().front().endsWith(" --> " + Msg("MsgPwd", "CfgDatenFkt")));
    Advance(Cfg_Daten_Fkt::UsbEndWaitMs - 1);
    EXPECT_FALSE(window->DestroyClass.Enabled()) << "the job has not ended yet";
    Advance(1);
    EXPECT_TRUE(window->DestroyClass.Enabled()) << "the job ended";
}

// Abbruch while a dialled job runs: result 99 with "MsgDisconnect", the server this window started
// is stopped, and the window closes.
TEST_F(FormDatTransfer, AbbruchStopsTheServerItStartedAndClosesTheWindow) {
    form->ServerProgram = KORVEL_SERVER_STANDIN;
    Settings("Urdo", "UrdoHost", "localhost");
    Open();
    Fill(window->RadioButtonISDNGSM, "123");
    window->RadioButtonEmpf->setChecked(true);
    Ok();
    EXPECT_TRUE(form->ServerStartedByUs);
    ASSERT_TRUE(WaitProcessingEvents([] { return isInstanceLockHeld(ServerLockName); }));
    Advance(TFormDatTransfer::DialWaitMs);
    ASSERT_NE(window->Session(), nullptr);
    gui::Click(window->ButtonDatTransAbb);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(form->ServerStartedByUs);
    EXPECT_TRUE(WaitProcessingEvents([] { return !isInstanceLockHeld(ServerLockName); }));
    EXPECT_TRUE(paneHistory.join('\n').contains(Msg("MsgDisconnect", "CfgDatenFkt")));
    Advance(200);
    EXPECT_EQ(window->Session(), nullptr);
}

TEST_F(FormDatTransfer, RecentNumbersKeepFiveNewestFirstWithoutDuplicates) {
    Open();
    Pick(window->RadioButtonISDNGSM);
    EXPECT_EQ(window->AuswListe->count(), 0);
    for (const char* number : {"1", "2", "3", "4", "5", "6"}) {
        window->EditRufNr->setText(number);
        window->SaveNumberHistory();
    }
    EXPECT_EQ(ReadFile("ISDNListe.ini"), "6\r\n5\r\n4\r\n3\r\n2\r\n");
    // An older entry chosen moves to the top.
    Pick(window->RadioButtonModGSM);
    EXPECT_EQ(window->EditRufNr->text(), "6");
    window->AuswListe->setCurrentRow(3);
    window->AuswListeClick();
    EXPECT_EQ(window->EditRufNr->text(), "3");
    window->SaveNumberHistory();
    EXPECT_EQ(ReadFile("ISDNListe.ini"), "3\r\n6\r\n5\r\n4\r\n2\r\n");

    // TCP: address and port, split at the last colon.
    Pick(window->RadioButtonTCP);
    window->EditRufNr->setText("geraet.example");
    window->EditIp5->setText("4001");
    window->SaveNumberHistory();
    EXPECT_EQ(ReadFile("TCPIPLISTE.ini"), "geraet.example:4001\r\n");
    window->EditRufNr->clear();
    Pick(window->RadioButtonVXR);
    EXPECT_EQ(window->EditRufNr->text(), "geraet.example");
    EXPECT_EQ(window->EditIp5->text(), "4001");
}

TEST_F(FormDatTransfer, NumbersFromTheConfigurationAreOfferedButNeverWritten) {
    Settings("System", "RufNrCfg", "1");
    SetFieldText(form->WorkingOptionBlock.CustomerRecord.RemoteAccessNumber, "0301");
    SetFieldText(form->WorkingOptionBlock.CustomerRecord.RemoteAccessNumber2, "0302");
    auto& ip = form->WorkingImage.IpPathBlock;
    std::copy_n(std::array<std::uint8_t, 4>{10, 0, 0, 7}.begin(), 4, ip.WanAddress1);
    ip.TcpRPort = 0;
    ip.TcpGmaRPort = 3001;
    TempDir::WriteFile(dir / "ISDNListe.ini", "555\r\n");
    Open();
    Pick(window->RadioButtonISDNGSM);
    EXPECT_EQ(window->EditRufNr->text(), "0301");
    QStringList entries;
    for (int i = 0; i < window->AuswListe->count(); ++i) {
        entries << window->AuswListe->item(i)->text();
    }
    EXPECT_EQ(entries, (QStringList{"0301", "0302", "555"}));
    window->SaveNumberHistory();
    window->EditRufNr->setText("0302");
    window->SaveNumberHistory();
    window->EditRufNr->setText("777");
    window->SaveNumberHistory();
    EXPECT_EQ(ReadFile("ISDNListe.ini"), "777\r\n555\r\n");
    EXPECT_EQ(window->AuswListe->item(0)->text(), "0301");

    Pick(window->RadioButtonTCP);
    EXPECT_EQ(window->EditRufNr->text(), "10.0.0.7");
    EXPECT_EQ(window->EditIp5->text(), "3001") << "the first port field that is not 0";
    window->EditIp5->setText("0");
    ip.TcpRPort = 4001;
    window->EditIp5->setText("4001");
    window->SaveNumberHistory();
    EXPECT_FALSE(std::filesystem::exists(dir / "TCPIPLISTE.ini"));
}

TEST_F(FormDatTransfer, PortDescriptionsArePaddedByNameLength) {
    Settings("COM Bezeichner", "BezCOM1", "Kabel");
    Settings("COM Bezeichner", "BezCOM12", "Adapter");
    Settings("COM Bezeichner", "BezCOM123", "Dock");
    Settings("COM Bezeichner", "BezCOM12345", "Lang");
    Settings("COM Bezeichner", "BezCOM2", "**");
    Settings("COM Bezeichner", "BezCOM3", "");
    Open();
    window->ComboBoxSerielle->SetItems({"COM1", "COM12", "COM123", "COM12345", "COM2", "COM3", "COM4"});
    window->ShowComPortNames(2);
    EXPECT_EQ(gui::Items(window->ComboBoxSerielle),
              (QStringList{"COM1     (Kabel)", "COM12   (Adapter)", "COM123 (Dock)", "COM1234(Lang)", "COM2",
                           "COM3", "COM4"}));
    EXPECT_EQ(window->ComboBoxSerielle->currentIndex(), 2);
    gui::Choose(window->ComboBoxSerielle, 1);
    EXPECT_EQ(IniFile(dir / "KorvelNG.ini").ReadString("COM", "ComPort", ""), "COM12");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The relay way against the relay simulator in front of the device simulator's direct mode

class FormDatTransferRelay : public FormDatTransfer {
protected:
    // OK on the relay way with the relay password, typed as a user does, and the relay key typed
    // when one is given; `relayArguments` go to the relay, which registers the window.
    void Register(const QStringList& relayArguments = {}, const QString& typedKey = {},
                  DeviceOptions options = DirectDevice()) {
        options.Data = store;
        const QString device = loopback.Start(std::move(options));
        ASSERT_TRUE(relay.Start(QStringList{"--device", "4711=" + device} + relayArguments));
        Open();
        linktest::ChooseRelayWay(*window, relay, typedKey);
        Pick(window->RadioButtonEmpf);
        Ok();
    }
    // The device controls a registered relay offers: shown, and enabled for the device connect.
    void ExpectDeviceControlsOffered() {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 window->LabelDev_ID, window->EditVXR_ID, window->LabelDevPwd, window->EditDevPwd,
                 window->ButtonDevConnect, window->ButtonBackground, window->ButtonVerbTrennen}) {
            EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        }
        EXPECT_TRUE(window->ButtonDevDisconnect->isVisible());
        EXPECT_FALSE(window->ButtonDevDisconnect->isEnabled());
        EXPECT_TRUE(window->GroupBoxAktion->isEnabled());
        EXPECT_TRUE(window->LabelVXRInfo->isVisible());
        EXPECT_TRUE(window->LabelVXRInfo->text().contains(Msg("MsgVRX_Connect")));
        // The relay's state is drawn over none of the jobs.
        const QRect info(window->LabelVXRInfo->mapTo(window, QPoint()), window->LabelVXRInfo->size());
        for (QRadioButton* job : window->GroupBoxAktion->findChildren<QRadioButton*>()) {
            if (job->isVisible()) {
                const QRect at(job->mapTo(window, QPoint()), job->size());
                EXPECT_FALSE(info.intersects(at)) << job->objectName().toStdString();
            }
        }
    }
    // A device connect of the job picked, through to the relay's end of the device connection.
    void RunDeviceJob(QRadioButton* job, const QString& id = "4711") {
        Pick(job);
        paneHistory.clear();
        linktest::ConnectDevice(*window, id);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitProcessingEvents([&] { return PaneHas(Msg("MsgVXRDevConn")); }, 10000))
            << dialogs.MessageTexts().join('|').toStdString() << relay.Lines().join('|').toStdString();
        // The session's waits run on the test clock: a second of it for each quarter of a second.
        const auto ended = [&] { return paneHistory.join('\n').contains(Msg("MsgVXRDevTrenn0")); };
        for (int second = 0; second < 40 && !ended(); ++second) {
            Advance(1000);
            linktest::PumpEventsUntil(ended, 250);
        }
        ASSERT_TRUE(ended()) << dialogs.MessageTexts().join('|').toStdString()
                             << relay.Lines().join('|').toStdString();
    }
    bool PaneHas(const QString& text) const {
        return window->RichEditVerbInfos->toPlainText().contains(text);
    }
    QColor ColourOf(const QString& text) const {
        return window->RichEditVerbInfos->document()->find(text).charFormat().foreground().color();
    }

    linktest::RelaySim relay;
    std::shared_ptr<devsim::DirectStore> store = std::make_shared<devsim::DirectStore>();
};

// OK registers; a device connect runs a receive; its end ends only the device connection, the
// configuration is shown and the relay stays registered; 180 s without relay traffic end it.
TEST_F(FormDatTransferRelay, RegistersReceivesAndStaysRegisteredUntilTheIdleTimer) {
    {
        std::lock_guard guard(store->Lock);
        store->Areas[1] = linktest::ImageOf(300);
    }
    Register();
    ASSERT_TRUE(WaitProcessingEvents([&] { return PaneHas(Msg("MsgVXRRegOk")); }, 10000))
        << dialogs.MessageTexts().join('|').toStdString()
        << window->RichEditVerbInfos->toPlainText().toStdString() << relay.Lines().join('|').toStdString();
    EXPECT_EQ(ColourOf(Msg("MsgVXRRegOk")), QColor(Qt::blue));
    EXPECT_TRUE(relay.Line("REGIST ok").startsWith("REGIST ok user=Service "));
    EXPECT_TRUE(window->ButtonDevConnect->isEnabled());
    EXPECT_FALSE(window->ButtonDatTransOK->isEnabled());
    EXPECT_TRUE(window->ButtonVerbTrennen->isEnabled());

    // Refusals before anything is sent.
    gui::Click(window->ButtonDevConnect);
    linktest::ClickAndType(window->EditVXR_ID, "4711");
    gui::Click(window->ButtonDevConnect);
    EXPECT_EQ(dialogs.MessageTexts(), (QStringList{Msg("MsgVXR_IDError"), Msg("MsgRemoteOhnePWD")}));

    linktest::ClickAndType(window->EditDevPwd, "1234");
    gui::Click(window->ButtonDevConnect);
    ASSERT_TRUE(WaitProcessingEvents([&] { return PaneHas(Msg("MsgVXRDevConn")); }, 10000));
    EXPECT_EQ(window->Session()->Repetitions(), 3);
    EXPECT_FALSE(window->GroupBoxAktion->isEnabled());
    Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    // The received configuration is shown, the window hidden and the device connection ended.
    ASSERT_TRUE(linktest::PumpEventsUntil([&] { return !window->isVisible(); }, 20000));
    ASSERT_TRUE(relay.WaitFor("TRENN"));
    // The relay's answer to TRENN restarts the idle timer: it must be in before the clock runs on.
    ASSERT_TRUE(
        linktest::PumpEventsUntil([&] { return paneHistory.join('\n').contains(Msg("MsgVXRDevTrenn0")); }));
    ASSERT_TRUE(window->ButtonDevConnect->isEnabled());
    EXPECT_NE(window->Session(), nullptr);
    EXPECT_TRUE(window->ButtonVerbTrennen->isEnabled());
    EXPECT_EQ(form->RelayMessageKind, VxrProtocol::KindDisconnect);

    // The data transfer button brings back the same window with its relay session, the action
    // group shown with the terminal action and sending only for a named configuration.
    window->GroupBoxAktion->hide();
    window->RadioButtonSenden->setChecked(true);
    form->WorkingImage.SystemName[0] = '\0';
    form->BitBtnDatentransClick(form->BitBtnDatentrans);
    EXPECT_EQ(form->DatTransferWindow, window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->GroupBoxAktion->isVisible());
    EXPECT_TRUE(window->RadioButtonTerminal->isChecked());
    EXPECT_FALSE(window->RadioButtonSenden->isEnabled());
    paneHistory.clear();
    Advance(TFormDatTransfer::RelayIdleMs);
    Advance(TFormDatTransfer::DialWaitMs); // DestroyClass
    EXPECT_EQ(window->Session(), nullptr);
    const QString pane = paneHistory.join('\n');
    EXPECT_TRUE(pane.contains(Msg("MsgAbortUser", "CfgDatenFkt")));
    EXPECT_TRUE(pane.contains(Msg("MsgVXRAbbruch")));
    EXPECT_TRUE(pane.contains(Msg("MsgDisconnect", "CfgDatenFkt")));
    EXPECT_TRUE(relay.Lines().filter("BAD").isEmpty());
}

// The relay ending the connection (a refused login): 97 and "MsgVRX_PWD_ERROR" in red.
TEST_F(FormDatTransferRelay, ARefusedLoginEndsWithTheRelayText) {
    Register({"--password", "anders"});
    ASSERT_TRUE(WaitProcessingEvents([&] { return PaneHas(Msg("MsgVRX_PWD_ERROR")); }, 10000));
    EXPECT_EQ(ColourOf(Msg("MsgVRX_PWD_ERROR")), QColor(Qt::red));
    EXPECT_TRUE(relay.Lines().contains("REGIST bad"));
}

// With and without a typed relay key: the registered relay offers the device controls, and a send
// and a receive run through it from the window; Trennen gives back the way and the key.
TEST_F(FormDatTransferRelay, SendsAndReceivesThroughTheRelayWithAndWithoutATypedKey) {
    const DeviceOptions device = DeviceWithTheDocument();
    for (const QString& key : {QString(), QString(linktest::RelayKey)}) {
        SCOPED_TRACE(key.toStdString());
        {
            std::lock_guard guard(store->Lock);
            store->Areas = device.Data->Areas;
        }
        // A device takes one connection: the receive goes to a second one with the same store.
        DeviceOptions secondOptions = DirectDevice();
        secondOptions.Identity.TypeId = device.Identity.TypeId;
        secondOptions.Data = store;
        LoopbackDevice second;
        QStringList arguments{"--device", "4712=" + second.Start(std::move(secondOptions))};
        if (!key.isEmpty()) {
            arguments << "--key" << key;
        }
        Register(arguments, key, device);
        ASSERT_FALSE(HasFatalFailure());
        if (!key.isEmpty()) {
            EXPECT_EQ(window->EditKey->displayText(), "01234567--89ABCDEF--00112233--445566FE");
        }
        ASSERT_TRUE(WaitProcessingEvents([&] { return PaneHas(Msg("MsgVXRRegOk")); }, 10000))
            << dialogs.MessageTexts().join('|').toStdString() << relay.Lines().join('|').toStdString();
        ExpectDeviceControlsOffered();

        // A send: the device holds the configuration's image.
        {
            std::lock_guard guard(store->Lock);
            store->Areas[1].clear();
        }
        RunDeviceJob(window->RadioButtonSenden);
        ASSERT_FALSE(HasFatalFailure());
        {
            std::lock_guard guard(store->Lock);
            EXPECT_TRUE(std::string(store->Areas[1].begin(), store->Areas[1].end()) ==
                        ReadFile("Konfig.bin"));
        }
        ASSERT_TRUE(WaitProcessingEvents([&] { return window->ButtonDevConnect->isEnabled(); }));
        ExpectDeviceControlsOffered();

        // A receive: the configuration is shown and the window hides with the relay registered.
        SetFieldText(form->WorkingImage.SystemName, "Anders");
        dialogs.AnswerFile(Directory() + "/Daten/Kunde.IP");
        RunDeviceJob(window->RadioButtonEmpf, "4712");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Kunde");
        EXPECT_NE(window->Session(), nullptr);

        // Back through the data transfer button; Trennen ends the relay connection.
        form->BitBtnDatentransClick(form->BitBtnDatentrans);
        ASSERT_EQ(form->DatTransferWindow, window);
        ExpectDeviceControlsOffered();
        gui::Click(window->ButtonVerbTrennen);
        Advance(TFormDatTransfer::DialWaitMs); // DestroyClass
        EXPECT_EQ(window->Session(), nullptr);
        EXPECT_TRUE(window->GroupBoxWeg->isVisible());
        EXPECT_TRUE(window->EditKey->isVisible());
        EXPECT_TRUE(window->ButtonDatTransOK->isEnabled());
        EXPECT_FALSE(window->LabelVXRInfo->isVisible());
        EXPECT_FALSE(window->ButtonDevConnect->isEnabled()) << "no relay, no device to connect";
        EXPECT_TRUE(relay.Lines().filter("BAD").isEmpty()) << relay.Lines().join('|').toStdString();
        EXPECT_EQ(relay.Lines().filter("REGIST ok").size(), 1);
        relay.Stop();
        loopback.Stop();
        std::filesystem::remove(dir / "Konfig.bin");
        std::filesystem::remove(dir / "Daten" / "Kunde.IP");
    }
}

// A registration the window cannot read (the relay holds another key) ends the relay connection:
// the message box names the fault and the window is back in its choice, no longer "active".
TEST_F(FormDatTransferRelay, AnotherKeyEndsTheRelayConnection) {
    Register({"--key", "FFEEDDCCBBAA99887766554433221100"}, linktest::RelayKey);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitProcessingEvents([&] { return !dialogs.MessageTexts().isEmpty(); }, 10000));
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Msg("MsgVXRKennError", "CfgDatenFkt")});
    ASSERT_TRUE(WaitProcessingEvents([&] { return window->DestroyClass.Enabled(); }));
    Advance(TFormDatTransfer::DialWaitMs);
    EXPECT_EQ(window->Session(), nullptr);
    EXPECT_FALSE(window->LabelVXRInfo->isVisible());
    EXPECT_NE(form->StatusPanelText(3), Msg("MsgVRX_Connect"));
    EXPECT_TRUE(window->GroupBoxWeg->isVisible());
    EXPECT_TRUE(window->GroupBoxWeg->isEnabled());
    EXPECT_TRUE(window->ButtonDatTransOK->isEnabled());
    EXPECT_FALSE(window->ButtonVerbTrennen->isEnabled());
    EXPECT_FALSE(window->ButtonDevConnect->isEnabled());
}
