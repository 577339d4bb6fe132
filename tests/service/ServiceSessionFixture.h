#pragma once

// A main window whose Service button opens the real data transfer window and service view, their
// timers on a manual clock, and a device simulator on loopback TCP for the session.
#include "common/LanguageTexts.h"
#include "link/Cfgdatenfkt.h"
#include "link/ManualSessionClock.h"
#include "link/forms/Formdatentransfer.h"
#include "link/proto/Geraetebefehle.h"
#include "model/FieldText.h"
#include "service/Framehlpdsk.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "tests/link/SessionLoopback.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/GuiActions.h"
#include "tests/support/QtWaitUntil.h"
#include "tools/devsim/DirectStore.h"
#include "tools/devsim/ServiceScript.h"
#include "widgets/Edit.h"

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
#include <memory>
#include <sstream>
#include <algorithm>
#include <utility>

class ServiceSessionFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        PrepareDirectory();
        SharedClock = &clock;
        TMainForm::MakeTransferWindow = [](TMainForm& main, const QString& mode) -> TransferWindow* {
            return new TFormDatTransfer(main, mode, SharedClock);
        };
        TMainForm::MakeHelpdeskView = [](TMainForm& main) -> HelpdeskView* {
            auto* frame = new TFrame_HlpDsk(main, main.centralWidget(), SharedClock);
            main.HelpdeskFrame = frame;
            return frame;
        };
        form = std::make_unique<TMainForm>(Directory(), QString());
        form->ServiceClock = &clock;
        gui::ShowActive(form.get());
        form->FormActivate();
    }
    // Writes files the main window reads when it opens.
    virtual void PrepareDirectory() {}
    void TearDown() override {
        delete std::exchange(form->DatTransferWindow, nullptr);
        form->DeleteTerminalForm();
        form.reset();
        loopback.Stop();
        TMainForm::MakeTransferWindow = nullptr;
        TMainForm::MakeHelpdeskView = nullptr;
    }

    void Advance(int milliseconds) {
        clock.Advance(milliseconds, [] { QCoreApplication::processEvents(); });
    }
    TFormDatTransfer* Transfer() const { return dynamic_cast<TFormDatTransfer*>(form->DatTransferWindow); }
    TFrame_HlpDsk* Frame() const { return form->HelpdeskFrame; }

    // A new document of the type at that index of the new-document dialog.
    void CreateDocument(int typeIndex) {
        gui::WhenModal([typeIndex](QWidget* dialog) {
            gui::Find<QComboBox>(dialog, "CBoxType")->setCurrentIndex(typeIndex);
            gui::Click(gui::Find<QPushButton>(dialog, "ButtonKndOK"));
        });
        gui::Click(form->BitBtnNeu);
    }
    // A direct device of that type id holding the open document's image, which is then closed; it
    // logs its requests to requests.log and answers from the service script text first, if any.
    devsim::DeviceOptions DeviceHoldingTheDocument(std::uint32_t typeId, const std::string& script = {}) {
        EXPECT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, QString()));
        const std::string bytes = TempDir::ReadFile(dir / "Konfig.bin");
        std::filesystem::remove(dir / "Konfig.bin");
        form->GlobalFkt->ClearModifiedFlag();
        form->MenuDateiCloseClick(nullptr);
        dialogs.Clear();
        auto store = std::make_shared<devsim::DirectStore>();
        store->Areas[1].assign(bytes.begin(), bytes.end());
        devsim::DeviceOptions device = linktest::DirectDevice();
        device.Identity.TypeId = typeId;
        device.Data = store;
        device.RequestLog = (dir / "requests.log").string();
        if (!script.empty()) {
            std::istringstream in(script);
            std::string error;
            auto parsed = devsim::ServiceScript::Parse(in, error);
            EXPECT_TRUE(parsed) << error;
            if (parsed) {
                device.Script = std::make_shared<const devsim::ServiceScript>(std::move(*parsed));
            }
        }
        return device;
    }

    // The Service button, then OK in the transfer window on the TCP way to the device; returns once
    // the view shows after the login.
    void Connect(devsim::DeviceOptions device) {
        gui::Click(form->BitBtnHlpDsk);
        ASSERT_NE(Frame(), nullptr);
        TFormDatTransfer* window = Transfer();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(window->OpeningMode, 6);
        EXPECT_TRUE(window->RadioButtonHlpDsk->isChecked());
        const QString address = loopback.Start(std::move(device));
        window->RadioButtonTCP->setChecked(true);
        window->UpdateJobControls();
        window->EditRufNr->setText(address.section(':', 0, 0));
        window->EditIp5->setText(address.section(':', 1));
        window->EditPassw->setText("1234");
        gui::Click(window->ButtonDatTransOK);
        ASSERT_TRUE(WaitProcessingEvents([&] { return window->Session() && window->Session()->LinkAlive(); }));
        Advance(Cfg_Daten_Fkt::ConnectWaitMs);
        ASSERT_TRUE(WaitProcessingEvents([&] { return !window->isVisible() && Frame()->isVisible(); }, 20000));
    }

    static inline ManualSessionClock* SharedClock = nullptr;
    ManualSessionClock clock;
    std::unique_ptr<TMainForm> form;
    linktest::LoopbackDevice loopback;
};

namespace servicetest {

using devsim::DeviceOptions;
using linktest::DirectDevice;

// The colour of a picture at its centre.
inline QString ColourOf(const QWidget* widget) {
    const QColor c = static_cast<const QLabel*>(widget)->pixmap().toImage().pixelColor(8, 8);
    if (c.green() > 150 && c.red() < 80 && c.blue() < 80) {
        return "green";
    }
    if (c.red() > 200 && c.green() > 200 && c.blue() < 80) {
        return "yellow";
    }
    if (c.red() > 150 && c.green() < 80 && c.blue() < 80) {
        return "red";
    }
    if (c.blue() > 200 && c.red() < 80 && c.green() < 80) {
        return "blue";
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
        CreateDocument(9);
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
        return DeviceHoldingTheDocument(0x0000B009);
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
    // The start's request chain (texts, then the status) has ended: a request sent now is the only
    // one out.
    void WaitForServiceStatus() {
        ASSERT_TRUE(WaitProcessingEvents([&] {
            const auto frames = loopback.Device->Received();
            return std::any_of(frames.begin(), frames.end(),
                               [](const auto& f) {
                                   return f.Group == '2' && f.Command == 'Q' && !f.Payload.empty() &&
                                          f.Payload[0] == Geraetebefehle::HDREQ_STATUS_INFO;
                               }) &&
                   Transfer()->Session()->Outstanding() == 0;
        }));
    }
    bool CommandsEnabled() const { return Frame()->Get<QPushButton>("ButtonTerminal")->isEnabled(); }
    QString Msg(const char* section, const char* key) const { return LangText(*texts, section, key); }

    std::unique_ptr<LanguageTexts> texts;
};

} // namespace servicetest
