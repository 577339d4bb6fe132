#pragma once

#include "common/LanguageTexts.h"

#include <QString>
#include <QWidget>

#include <string>

// Switches the main window's change tracking off for its lifetime and then restores it.
class ChangeTrackingPause {
public:
    ChangeTrackingPause();
    ~ChangeTrackingPause();
    ChangeTrackingPause(const ChangeTrackingPause&) = delete;
    ChangeTrackingPause& operator=(const ChangeTrackingPause&) = delete;

private:
    bool saved_;
};

// A configuration page: it edits its region of the main window's image in place.
// The constructor of a page builds its controls, reads its texts through Text and ends with
// LoadPage. Change tracking is off from the start of construction until LoadPage has loaded the
// page, so loading never marks the configuration modified. A customer-locked configuration
// (lock word 1) shows the page disabled, and TransferData(1) stores nothing while the lock word is
// not 0. The destructor of a page clears the main window's pointer to it; the base's destructor
// sets the main window's help context back to 1.
class PageFrame : public QWidget {
public:
    PageFrame(QWidget* owner, const std::string& section);
    ~PageFrame() override;

    // 0: the image to the controls, with change tracking off; 1: clears StoreError, then checks the
    // controls and stores them into the image; a refused input leaves StoreError set.
    void TransferData(int mode);

    // The page's exit validators, run by the main window before it leaves or saves the page.
    virtual void RunExitValidators() {}

    // The page steps the main window runs: enabling for the lock state, the reload after a
    // configuration came in, and the reload after Back (run with Reverting on).
    virtual void SetPageEnabled(bool enable) { setEnabled(enable); }
    virtual void ReloadPage() { TransferData(0); }
    virtual void ReloadAfterBack() { TransferData(0); }
    // Before the page is stored for leaving it through the tree; after a store without error.
    virtual void BeforeLeave() {}
    virtual void AfterStore() {}

    // The configuration is customer-locked (lock word 1).
    static bool CustomerLocked();

protected:
    virtual void LoadData() = 0;
    // Checks and stores; a refusal goes through Refuse.
    virtual void StoreData() = 0;

    // The last step of a page's constructor: TransferData(0), then change tracking back to the state
    // the constructor found (on for a page, off for a sub-frame built inside a page's constructor).
    void LoadPage();

    // Texts of the page's own section and of other sections ("**" for a missing key).
    QString Text(const std::string& key) const;
    QString Text(const std::string& section, const std::string& key) const;
    const LanguageTexts& Texts() const { return texts_; }

    // Shows the message and sets StoreError; false, for `return Refuse(...)`.
    static bool Refuse(const QString& message);
    // The change handlers' call: marks the configuration modified (when tracking is on).
    static void MarkModified();
    // Exit validators skip their checks while the mouse is over the Back button.
    static bool ExitChecksSkipped();

private:
    LanguageTexts texts_;
    std::string section_;
    bool trackingBefore_;
};
