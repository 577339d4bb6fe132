/*
 * Gives the configuration pages their common life cycle around state kept in the main window.
 * Construction turns change tracking off, LoadPage loads the controls and hands tracking back, and
 * TransferData later moves data either way. MainForm must be set before a page or pause exists.
 */
#include "shell/PageFrame.h"

#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"

// Keeping the old value lets pauses nest: an inner one ends with tracking still off.
ChangeTrackingPause::ChangeTrackingPause() : saved_(MainForm->ChangeTracking) {
    MainForm->ChangeTracking = false;
}

ChangeTrackingPause::~ChangeTrackingPause() {
    MainForm->ChangeTracking = saved_;
}

PageFrame::PageFrame(QWidget* owner, const std::string& section)
    : QWidget(owner), texts_(MainForm->LanguageFilePath()), section_(section),
      trackingBefore_(MainForm->ChangeTracking) {
    MainForm->ChangeTracking = false;
    if (CustomerLocked()) {
        setEnabled(false);
    }
}

PageFrame::~PageFrame() {
    MainForm->HelpContext = 1;
}

bool PageFrame::CustomerLocked() {
    return MainForm->WorkingOptionBlock.LockState == 1;
}

void PageFrame::TransferData(int mode) {
    if (mode == 0) {
        const ChangeTrackingPause pause;
        LoadData();
        return;
    }
    // Stricter than CustomerLocked: a lock word of 2 leaves the page enabled but stores nothing,
    // and StoreError keeps its old value.
    if (MainForm->WorkingOptionBlock.LockState != 0) {
        return;
    }
    MainForm->StoreError = false;
    StoreData();
}

void PageFrame::LoadPage() {
    TransferData(0);
    // Needed because the pause inside TransferData restores only the off state set by the
    // constructor.
    MainForm->ChangeTracking = trackingBefore_;
}

QString PageFrame::Text(const std::string& key) const {
    return LangText(texts_, section_, key);
}

QString PageFrame::Text(const std::string& section, const std::string& key) const {
    return LangText(texts_, section, key);
}

bool PageFrame::Refuse(const QString& message) {
    Dialogs::ShowMessage(message);
    MainForm->StoreError = true;
    return false;
}

void PageFrame::MarkModified() {
    MainForm->GlobalFkt->MarkConfigurationModified();
}

bool PageFrame::ExitChecksSkipped() {
    return MainForm->BackButtonHover;
}
