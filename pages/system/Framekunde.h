#pragma once

#include "shell/PageFrame.h"

#include <array>

class Edit;
class Memo;
class QLabel;

// The customer page: name, address, telephone numbers, e-mail, installation number, memo and the
// remote-access numbers of the customer record. No text may hold ";", which separates the record's
// texts in the configuration file.
class TFrame_Kunde : public PageFrame {
public:
    static constexpr int EditCount = 12;

    explicit TFrame_Kunde(QWidget* owner);
    ~TFrame_Kunde() override;

    void RunExitValidators() override;

    void EditKndNameChange();
    static void EditKndNameKeyPress(QChar& key);
    static void EditPlzKeyPress(QChar& key);
    static void EditFernzu2KeyPress(QChar& key);
    void EditFernzuExit(Edit* sender);

    QLabel* LabelKunde = nullptr;
    QLabel* LabelKndName = nullptr;
    QLabel* LabelFirma = nullptr;
    QLabel* LabelStrasse = nullptr;
    QLabel* LabelPlz = nullptr;
    QLabel* LabelOrt = nullptr;
    QLabel* LabelTelNr = nullptr;
    QLabel* LabelFax = nullptr;
    QLabel* LabelHandy = nullptr;
    QLabel* LabelEMail = nullptr;
    QLabel* LabelMemo = nullptr;
    QLabel* LabelFernzu = nullptr;
    QLabel* LabelKndNr = nullptr;
    Edit* EditKndName = nullptr;
    Edit* EditFirma = nullptr;
    Edit* EditStrasse = nullptr;
    Edit* EditPlz = nullptr;
    Edit* EditOrt = nullptr;
    Edit* EditFernzu = nullptr;
    Edit* EditTelNr = nullptr;
    Edit* EditFax = nullptr;
    Edit* EditHandy = nullptr;
    Edit* EditEMail = nullptr;
    Edit* EditKndNr = nullptr;
    Edit* EditFernzu2 = nullptr;
    Memo* KndMemo = nullptr;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildControls();
    void ApplyTexts();
    void HideRemoteAccess();
    bool CheckNameAndEMail();

    // The edits in store order with the customer text each one holds.
    std::array<Edit*, EditCount> edits_{};
};
