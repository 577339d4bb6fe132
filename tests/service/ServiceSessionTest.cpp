// A service session from the main window's Service button: the data transfer window talks to the
// device simulator over loopback TCP, the service view shows, the connection button disconnects and
// reopens, and the session's end gives the user's configuration back.
#include "common/LanguageTexts.h"
#include "link/Cfgdatenfkt.h"
#include "link/ManualSessionClock.h"
#include "link/proto/Geraetebefehle.h"
#include "link/forms/Formdatentransfer.h"
#include "model/FieldText.h"
#include "shell/ImageText.h"
#include "widgets/Edit.h"
#include "service/Errormsglist.h"
#include "service/Framehlpdsk.h"
#include "service/LedImages.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "tests/link/SessionLoopback.h"
#include "tests/service/ServiceSessionFixture.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/GuiActions.h"
#include "tests/support/QtWaitUntil.h"
#include "tools/devsim/DirectStore.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using devsim::DeviceOptions;
using linktest::DirectDevice;

// The colour of a picture at its centre.
QString ColourOf(const QWidget* widget) {
    const QColor c = static_cast<const QLabel*>(widget)->pixmap().toImage().pixelColor(8, 8);
    if (c.green() > 150 && c.red() < 80 && c.blue() < 80) {
        return "green";
    }
    if (c.red() > 200 && c.green() > 200 && c.blue() < 80) {
        return "yellow";
    }
    if (std::abs(c.red() - 128) < 20 && std::abs(c.green() - 128) < 20 && std::abs(c.blue() - 128) < 20) {
        return "grey";
    }
    return "other";
}

class ServiceSession : public ServiceSessionFixture {
protected:
    void SetUp() override {
        ServiceSessionFixture::SetUp();
        texts = std::make_unique<LanguageTexts>(dir / "KorvelNG.txt");
    }

    // A new IP configuration of that name, not modified.
    void NewDocument(const char* name) {
        gui::WhenModal([](QWidget* dialog) {
            gui::Find<QComboBox>(dialog, "CBoxType")->setCurrentIndex(9);
            gui::Click(gui::Find<QPushButton>(dialog, "ButtonKndOK"));
        });
        gui::Click(form->BitBtnNeu);
        SetFieldText(form->WorkingImage.SystemName, name);
        SetFieldText(form->WorkingOptionBlock.CustomerRecord.CustomerName, name);
        form->WorkingOptionBlock.RemoteAccessMode = 1;
        form->ReferenceImage = form->WorkingImage;
        form->ReferenceOptionBlock = form->WorkingOptionBlock;
        form->GlobalFkt->ClearModifiedFlag();
        form->GlobalFkt->ClearBackFlag();
        dialogs.Clear();
    }
    // The device holds an IP configuration named "Geraet"; the main window is left without a document.
    DeviceOptions DeviceWithConfiguration() {
        NewDocument("Geraet");
        EXPECT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, QString()));
        const std::string bytes = TempDir::ReadFile(dir / "Konfig.bin");
        std::filesystem::remove(dir / "Konfig.bin");
        form->MenuDateiCloseClick(nullptr);
        auto store = std::make_shared<devsim::DirectStore>();
        store->Areas[1].assign(bytes.begin(), bytes.end());
        DeviceOptions device = DirectDevice();
        device.Identity.TypeId = 0x0000B009;
        device.Data = store;
        return device;
    }
    // The session reads the device's configuration and goes on as the service session.
    void StartSession(DeviceOptions device) {
        Connect(std::move(device));
        if (HasFatalFailure()) {
            return;
        }
        TFormDatTransfer* window = Transfer();
        ASSERT_TRUE(WaitProcessingEvents([&] {
            return linktest::Commands(loopback.Device->Received()).find("2Q") != std::string::npos;
        }));
        // The texts are asked for once the start's configuration read (job 23) has ended.
        ASSERT_TRUE(WaitProcessingEvents([&] {
            const auto frames = loopback.Device->Received();
            return std::any_of(frames.begin(), frames.end(), [](const auto& f) {
                return f.Group == '2' && f.Command == 'Q' && !f.Payload.empty() && f.Payload[0] == Geraetebefehle::HDREQ_TEXT;
            });
        }));
        ASSERT_EQ(window->Session()->JobKind(), 6);
    }
    bool CommandsEnabled() const { return Frame()->Get<QPushButton>("ButtonTerminal")->isEnabled(); }
    QString Msg(const char* section, const char* key) const { return LangText(*texts, section, key); }

    std::unique_ptr<LanguageTexts> texts;
};

TEST_F(ServiceSession, LogsInShowsTheViewDisconnectsReopensAndRestoresTheConfiguration) {
    const DeviceOptions device = DeviceWithConfiguration();
    NewDocument("Kunde");
    const ConfigImage userImage = form->WorkingImage;
    StartSession(device);
    TFrame_HlpDsk& frame = *Frame();
    EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Geraet");
    EXPECT_EQ(TextOf(form->HelpdeskSaveImage.SystemName), "Kunde");
    EXPECT_FALSE(form->BitBtnHlpDsk->isEnabled()) << "the main commands are off";
    EXPECT_TRUE(form->TreeViewHlpdsk->isVisible());
    EXPECT_FALSE(form->TreeView->isVisible());
    EXPECT_TRUE(form->ButtonChKndHlpDsk->isVisible());
    EXPECT_EQ(form->ButtonChKndHlpDsk->text(), form->Texts.DefaultKndNameHlpDesk);
    EXPECT_TRUE(CommandsEnabled());
    EXPECT_TRUE(frame.ButtonTrennen->isEnabled());
    EXPECT_TRUE(frame.ButtonAbbruch->isEnabled());
    EXPECT_EQ(frame.ButtonTrennen->text(), frame.Texts.ButtonTrennen);

    // The indicator in the status panel blinks every 500 ms.
    QWidget* indicator = form->TransferImage(1);
    EXPECT_TRUE(form->PanelDaten->isVisible());
    EXPECT_EQ(form->PanelDaten->geometry().left(), 739);
    EXPECT_EQ(form->PanelDaten->width(), 170);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->size(), QSize(16, 16)) << "the whole LED shows";
    EXPECT_FALSE(form->ProgressBarAktion->isVisible());
    QStringList phases;
    for (int i = 0; i < 4; ++i) {
        Advance(500);
        phases << ColourOf(indicator);
    }
    EXPECT_EQ(phases, (QStringList{"green", "grey", "green", "grey"}));
    frame.Get<QWidget>("LabelWartungAktiv")->show();
    Advance(500);
    EXPECT_EQ(ColourOf(indicator), "yellow") << "maintenance shows in the bright phase";
    frame.Get<QWidget>("LabelWartungAktiv")->hide();

    // Trennen: the commands are off and the caption says connect before the disconnect goes out.
    const std::size_t before = loopback.Device->Received().size();
    gui::Click(frame.ButtonTrennen);
    EXPECT_FALSE(CommandsEnabled());
    EXPECT_EQ(frame.ButtonTrennen->text(), frame.Texts.ButtonVerb);
    ASSERT_TRUE(WaitProcessingEvents([&] {
        const auto frames = loopback.Device->Received();
        return frames.size() > before && frames.back().Group == '2' && frames.back().Command == 'Q' &&
               frames.back().Payload.at(0) == 5;
    })) << "the status request with the abort bit";
    // A second click opens the transfer window for a new connection.
    Transfer()->hide();
    gui::Click(frame.ButtonTrennen);
    ASSERT_NE(Transfer(), nullptr);
    EXPECT_TRUE(Transfer()->isVisible());
    EXPECT_EQ(Transfer()->OpeningMode, 6);
    EXPECT_TRUE(frame.isVisible());

    // The transfer window's Abbruch gives the view its connection buttons back; the view's Abbruch
    // then ends the session: the user's configuration is back, Back does not return to the device's, the parked
    // copies are empty and node 1's page shows.
    EXPECT_FALSE(frame.ButtonAbbruch->isEnabled());
    gui::Click(Transfer()->ButtonDatTransAbb);
    EXPECT_FALSE(Transfer()->isVisible());
    ASSERT_TRUE(frame.ButtonAbbruch->isEnabled());
    gui::Click(frame.ButtonAbbruch);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Kunde");
    EXPECT_EQ(std::memcmp(&form->WorkingImage, &userImage, sizeof userImage), 0);
    EXPECT_EQ(std::memcmp(&form->ReferenceImage, &userImage, sizeof userImage), 0);
    const ConfigImage zero{};
    EXPECT_EQ(std::memcmp(&form->HelpdeskSaveImage, &zero, sizeof zero), 0);
    const OptionBlock zeroOptions{};
    EXPECT_EQ(std::memcmp(&form->HelpdeskSaveOptionBlock, &zeroOptions, sizeof zeroOptions), 0);
    EXPECT_FALSE(form->BitBtnBack->isEnabled());
    EXPECT_TRUE(form->TreeView->isVisible());
    EXPECT_FALSE(form->TreeViewHlpdsk->isVisible());
    EXPECT_FALSE(form->ButtonChKndHlpDsk->isVisible());
    ASSERT_NE(form->TreeView->currentItem(), nullptr);
    EXPECT_EQ(form->TreeView->itemAbove(form->TreeView->currentItem()), form->TreeView->topLevelItem(0));
    EXPECT_TRUE(form->BitBtnHlpDsk->isEnabled());
    EXPECT_FALSE(form->PanelDaten->isVisible());
    EXPECT_EQ(form->LabelAktionText->pos(), QPoint(5, 2));
}

TEST_F(ServiceSession, EndingASessionStartedWithoutConfigurationLeavesAnEmptyWindow) {
    StartSession(DeviceWithConfiguration());
    EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Geraet");
    gui::Click(Frame()->ButtonAbbruch);
    EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "");
    EXPECT_FALSE(form->TreeView->isVisible());
    EXPECT_EQ(form->ActiveFrame(), nullptr);
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_TRUE(form->ImageMain->isVisible());
}

// A device that refuses the password of a protected function: the check panels are given back, the
// service password is forgotten, the view shows the group's text and stays.
TEST_F(ServiceSession, ARefusedPasswordFunctionShowsTheTextAndKeepsTheView) {
    DeviceOptions device = DeviceWithConfiguration();
    device.PasswordFunctionAnswer = 'd';
    StartSession(device);
    TFrame_HlpDsk& frame = *Frame();
    ASSERT_TRUE(WaitProcessingEvents([&] { return Transfer()->Session()->Outstanding() == 0; }));
    frame.ServicePassword = "x";
    frame.ServicePasswordEntered = true;
    frame.TimerKeyChange->Enable();
    form->SessionCommand(5, 5, 1, {Global_Fkt::ScrambleText("falsch"), "", "", "", ""});
    ASSERT_TRUE(WaitProcessingEvents([&] { return !frame.MessageWindows.empty(); }));
    EXPECT_EQ(frame.MessageWindows.back()->RichEditMsg->toPlainText(), Msg("CfgDatenFkt", "MsgInbetriebPwd"));
    EXPECT_TRUE(frame.ServicePassword.isEmpty());
    EXPECT_FALSE(frame.ServicePasswordEntered);
    EXPECT_FALSE(frame.TimerKeyChange->Enabled());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(CommandsEnabled());
    EXPECT_NE(Transfer()->Session(), nullptr) << "the session goes on";
}

// In service-centre mode with its menu shown, Abbruch only leaves the view: the parked image stays.
TEST_F(ServiceSession, ServiceCentreModeAbbruchOnlyLeavesTheView) {
    NewDocument("Kunde");
    form->ServiceCenterMode = true;
    form->MenuServiceCenter->menuAction()->setVisible(true);
    form->BitBtnHlpDskClick(nullptr);
    TFrame_HlpDsk& frame = *Frame();
    EXPECT_EQ(Transfer(), nullptr) << "no transfer window in service-centre mode";
    SetFieldText(form->WorkingImage.SystemName, "Geraet");
    frame.ButtonAbbruchClick(); // as the service center's session command 20 does
    EXPECT_EQ(TextOf(form->HelpdeskSaveImage.SystemName), "Kunde");
    EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Geraet");
    EXPECT_FALSE(form->TreeViewHlpdsk->isVisible());
    EXPECT_TRUE(frame.isVisible()) << "hidden after the wait";
    Advance(499);
    EXPECT_TRUE(frame.isVisible());
    Advance(1);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(form->TreeView->isVisible());
}

// The customer lock stays after the session only while the unlock entry is shown.
TEST_F(ServiceSession, TheCustomerLockStaysOnlyWithTheUnlockEntry) {
    for (const bool unlockShown : {false, true}) {
        SCOPED_TRACE(unlockShown);
        NewDocument("Kunde");
        form->WorkingOptionBlock.LockState = 1;
        form->BitBtnHlpDskClick(nullptr);
        delete std::exchange(form->DatTransferWindow, nullptr);
        form->MenuItem("MenuDateiEntSperren")->setVisible(unlockShown);
        Frame()->ButtonAbbruchClick();
        EXPECT_EQ(form->WorkingOptionBlock.LockState, unlockShown ? 1 : 0);
        EXPECT_EQ(form->PanelKndgesperrt->isVisible(), unlockShown);
        EXPECT_EQ(form->StatusPanelText(1), form->Texts.LockTexts[unlockShown ? 1 : 0]);
    }
}

// The switch between the view and the device's configuration, and the service tree's selection.
TEST_F(ServiceSession, SwitchingToTheDevicesConfigurationAndBack) {
    const DeviceOptions device = DeviceWithConfiguration();
    NewDocument("Kunde");
    StartSession(device);
    TFrame_HlpDsk& frame = *Frame();
    gui::Click(form->ButtonChKndHlpDsk);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(form->TreeView->isVisible());
    EXPECT_FALSE(form->TreeViewHlpdsk->isVisible());
    EXPECT_TRUE(form->PanelKndgesperrt->isVisible());
    EXPECT_EQ(form->WorkingOptionBlock.LockState, 1);
    EXPECT_EQ(form->ButtonChKndHlpDsk->text(), form->BitBtnHlpDsk->text());
    gui::Click(form->ButtonChKndHlpDsk);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(form->TreeView->isVisible());
    EXPECT_TRUE(form->TreeViewHlpdsk->isVisible());
    EXPECT_FALSE(form->PanelKndgesperrt->isVisible());
    EXPECT_EQ(form->ButtonChKndHlpDsk->text(), form->Texts.DefaultKndNameHlpDesk);
}

} // namespace

namespace {

// The history panel toggles and closes; the terminal button puts the session into its terminal state.
TEST_F(ServiceSession, HistoryPanelAndTerminal) {
    StartSession(DeviceWithConfiguration());
    TFrame_HlpDsk& frame = *Frame();
    QWidget* panel = frame.Component("PanelHistButton");
    gui::Click(frame.Get<QPushButton>("ButtonHistorie"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(frame.Get<QLabel>("LabelHistAktion")->text(), frame.Get<QPushButton>("ButtonHistorie")->text());
    gui::Click(frame.Get<QPushButton>("ButtonHistorie"));
    EXPECT_FALSE(panel->isVisible());
    gui::Click(frame.Get<QPushButton>("ButtonHistorie"));
    gui::Click(frame.Get<QPushButton>("ButtonClose"));
    EXPECT_FALSE(panel->isVisible());

    const std::size_t before = loopback.Device->Received().size();
    gui::Click(frame.Get<QPushButton>("ButtonTerminal"));
    EXPECT_TRUE(WaitProcessingEvents([&] {
        const auto frames = loopback.Device->Received();
        return std::any_of(frames.begin() + static_cast<std::ptrdiff_t>(before), frames.end(), [](const auto& f) {
            return f.Group == '2' && f.Command == 'Q' && f.Payload.size() > 1 && f.Payload[0] == 5;
        });
    })) << "the status request with alert tracing";
    EXPECT_EQ(Transfer()->Session()->JobKind(), 8);
}

// A service-tree node shows its panel with the console on; a grey or yellow node turns it off.
TEST_F(ServiceSession, ServiceTreeNodesSwitchTheConsole) {
    StartSession(DeviceWithConfiguration());
    TFrame_HlpDsk& frame = *Frame();
    QTreeWidget* tree = form->TreeViewHlpdsk;
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {"Root"});
    const QString lines = form->Texts.TreeTexts[23];
    auto* green = new QTreeWidgetItem(root, {"(1) " + lines});
    auto* grey = new QTreeWidgetItem(root, {"(2) " + lines});
    green->setData(0, LedImages::TreeImageRole, 2);
    grey->setData(0, LedImages::TreeImageRole, 1);
    const QWidget* command = frame.Get<QWidget>("GroupBoxPorts");
    tree->setCurrentItem(green);
    EXPECT_TRUE(command->isEnabled());
    tree->setCurrentItem(grey);
    EXPECT_FALSE(command->isEnabled());
    tree->setCurrentItem(green);
    EXPECT_TRUE(command->isEnabled());
}

} // namespace
