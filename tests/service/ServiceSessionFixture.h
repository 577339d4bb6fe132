#pragma once

// A main window whose Service button opens the real data transfer window and service view, their
// timers on a manual clock, and a device simulator on loopback TCP for the session.
#include "link/Cfgdatenfkt.h"
#include "link/ManualSessionClock.h"
#include "link/forms/Formdatentransfer.h"
#include "service/Framehlpdsk.h"
#include "shell/Main.h"
#include "tests/link/SessionLoopback.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/GuiActions.h"
#include "tests/support/QtWaitUntil.h"
#include "widgets/Edit.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <memory>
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
