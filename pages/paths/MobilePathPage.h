#pragma once

#include "pages/paths/ProviderChoiceList.h"
#include "shell/PageFrame.h"

#include <array>
#include <span>
#include <vector>

class ComboBox;
class Edit;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class TFrame_PPP;
struct GsmPathBlock;

// What the GSM and the UMTS path page have in common: a path block in the GSM layout edited by the
// same controls, the operator choice from the settings file, the device's provider lists and the
// modem's serial port. The pages name their own controls and say where the access point name lives.
class MobilePathPage : public PageFrame {
public:
    // Object names of the controls that differ between the pages.
    struct Names {
        const char* Page;
        const char* Panel;
        const char* ApnPanel;
        const char* Activ;
        const char* LabelActiv;
        const char* Pin;
        const char* LabelPin;
        const char* Amth;
        const char* LabelAmth; // null: the page has no label for the hidden prefix
    };
    // The page's fixed choices.
    struct Rules {
        const char* SecondModemKey; // the key of modem item 1 (item 0 is automatic)
        int SecondModemCode;        // its modem-type code (item 0 stores 3)
        int ModemPort;              // the serial port the modem uses: 2 or 3
        bool ApnFromChosenItem;     // a chosen provider's access point name, else that of the item
                                    // the code then selects
        bool CancelEndsRequest;     // a cancelled transfer window leaves the lists as they are
    };

    static constexpr int HelpContextPath = 4;

    MobilePathPage(QWidget* owner, const Names& names, const Rules& rules);
    ~MobilePathPage() override;

    // Fills both lists from the provider table the device link wrote.
    void ShowProviderList();
    void SetPageEnabled(bool enable) override;
    void ReloadAfterBack() override;

    QLabel* LabelWeg;
    QFrame* PanelPath;
    QLabel* LabelActiv;
    ComboBox* CBoxActiv;
    QLabel* LabelPin;
    Edit* EditPin;
    QLabel* LabelOpMode;
    ComboBox* CBoxOpMode;
    QLabel* LabelProvIni;
    ComboBox* CBoxPovIni;
    QLabel* LabelOpCode;
    Edit* EditOpCode;
    QLabel* LabelAmth = nullptr;
    Edit* EditAmth;
    QLabel* LabelModemTyp;
    ComboBox* CBoxModemTyp;
    QFrame* PanelFixProv;
    QPushButton* ButtonFixProv;
    QLabel* LabelAktuellProv;
    QListWidget* ListBoxProv;
    QLabel* LabelWeitereProv;
    QListWidget* ListBoxProv1;
    QPushButton* ButtonUeberneh;
    QFrame* PanelApn;
    QLabel* LabelTxtApn;
    Edit* EditTxtApn;
    QLabel* LabelPPP;
    TFrame_PPP* PppFrame = nullptr;

protected:
    virtual GsmPathBlock& Block() const = 0;
    virtual std::span<char> ApnText() const = 0;
    // The configuration type uses the access point name and the PPP frame.
    virtual bool ApnShown() const = 0;
    // The operator mode is fixed to manual.
    virtual bool OpModeFixed() const = 0;

    void LoadData() override;
    void StoreData() override;

    // Shows the path's panels under the title, with the PPP frame in that layout where the access
    // point name is used, and applies the enabling rules.
    void ShowPath(const QString& title, int pppLayoutKind);

    void CBoxActivChange();
    void CBoxOpModeChange();
    void CBoxPovIniChange();
    void EditOpCodeChange();
    void EditOpCodeExit();
    void DigitEditChanged(Edit* edit);
    void SelectProviderByCode();
    void ButtonFixProvClick();
    void ButtonUebernehClick();
    void ListBoxProv1Exit();

    static int ConfigType();

private:
    void BuildControls(const Names& names);
    void ReadTexts();
    void WireHandlers();
    void ClearProviderLists();
    void CreatePppFrame(int layoutKind);
    void PlacePppFrame();
    // The modem's codes into its serial port, or the port cleared; a port with another use is kept.
    void WriteModemPort(bool on) const;

    Rules rules_;
    std::vector<ProviderChoice> choices_;
    std::array<int, 2> modemCodes_;
};
