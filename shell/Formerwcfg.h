#pragma once

#include "shell/PageHosting.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class CheckBox;
class QFrame;
class QLabel;
class QPushButton;
class PageHost;
class TMainForm;

// What the extended options ask of the one open configuration page.
enum class OptionRefreshStep {
    Ok,          // OK stored the options
    Cancel,      // Cancel after handlers changed image data
    LineNumbers, // every line got its own index as line number
    Areas,       // the areas of lines and ports were cleared
};

struct OptionRefresh {
    OptionRefreshStep Step = OptionRefreshStep::Ok;
    bool ReloadPages = false;
    bool LineFunctionsChanged = false; // line functions or maintenance switched
    bool LineNumbersChanged = false;   // virtual lines or line numbering switched
};

// The refresh of one kind of page, run while that page is open. The shell cannot link the pages, so
// they register their refreshes (pages/OptionRefresh.cpp); a later registration replaces the earlier.
using OptionRefresher = std::function<void(PageHost& form, const OptionRefresh& refresh)>;
void RegisterOptionRefresh(PageKind kind, OptionRefresher refresher);

// The extended options dialog: the feature options of the open configuration, shown modally.
class TFormErw_Cfg : public QDialog {
public:
    static constexpr int HelpContextExtendedOptions = 17;

    explicit TFormErw_Cfg(TMainForm* owner);
    ~TFormErw_Cfg() override;

    QFrame* PanelSperre1 = nullptr;
    QFrame* PanelText1 = nullptr;
    QFrame* PanelText2 = nullptr;
    QFrame* PanelText3 = nullptr;
    QFrame* PanelText4 = nullptr;
    QFrame* PanelText5 = nullptr;
    QFrame* PanelText6 = nullptr;
    QFrame* PanelText7 = nullptr;
    QFrame* PanelText8 = nullptr;
    QLabel* LMText0 = nullptr;
    QLabel* LMText1 = nullptr;
    QLabel* LMText2 = nullptr;
    QLabel* LMText3 = nullptr;
    QLabel* LMText4 = nullptr;
    QLabel* LMText5 = nullptr;
    QLabel* LMText6 = nullptr;
    QLabel* LMText7 = nullptr;
    QLabel* LMText8 = nullptr;
    CheckBox* CBoxRRuf = nullptr;
    CheckBox* ChBoxStoerR = nullptr;
    CheckBox* ChBoxVirtLi = nullptr;
    CheckBox* ChWartHlpdsk = nullptr;
    CheckBox* ChBoxLiVerz = nullptr;
    CheckBox* ChBoxLiNr = nullptr;
    CheckBox* ChBoxNakPort = nullptr;
    CheckBox* ChBoxBereich = nullptr;
    CheckBox* ChBoxExtLed = nullptr;
    CheckBox* ChBoxX31Op = nullptr;
    CheckBox* ChBoxLiFkt = nullptr;
    CheckBox* ChBoxDAVRel = nullptr;
    CheckBox* ChBoxLiNr1 = nullptr;
    CheckBox* ChBoxLiBlocken = nullptr;
    CheckBox* ChBoxPrimAlter = nullptr;
    CheckBox* ChBoxRoVorl = nullptr;
    CheckBox* ChBoxBYD = nullptr;
    CheckBox* ChBoxLiBlockenAll = nullptr;
    CheckBox* ChBoxStoerR_KWOD = nullptr;
    CheckBox* ChBoxAlSim = nullptr;
    CheckBox* ChBoxBlockSts = nullptr;
    CheckBox* ChBoxDNSName = nullptr;
    QPushButton* ButtonSystemOK = nullptr;
    QPushButton* ButtonSystemAbb = nullptr;

    QString MsgQx900Fkt;
    QString MsgQxMLFkt;
    QString MsgQxBYDFkt;
    QString MsgDNSNameError;
    QString MsgWartungFkt;
    std::uint8_t ReloadPages = 0;
    std::uint8_t BydMessageShown = 0;
    std::uint8_t DnsPathWord = 255;

    // 0 loads the boxes from the option words, 1 stores them (not while the customer is locked).
    void TransferOptions(int direction);
    void UpdateBydBox();

    void ChBoxVirtLiClick();
    void ChBoxLiNr1Click();
    void ChBoxLiNrClick();
    void ChBoxLiFktClick();
    void ChWartHlpdskClick();
    void ChBoxDNSNameClick();
    void ChBoxBYDClick();
    void ChBoxBereichClick();
    void ChBoxLiVerzClick();
    void ChBoxLiBlockenClick();
    void ChBoxDAVRelClick();
    void ChBoxAlSimClick();
    void ButtonSystemOKClick();
    void ButtonSystemAbbClick();
    bool FormHelp();

protected:
    bool event(QEvent* event) override;

private:
    void BuildControls();
    void ConnectHandlers();
    void ReadTexts();
    void ApplyConfigType();
    void LayOut();
    void RefreshOpenPage(const OptionRefresh& refresh);
    void RefreshLinesPage(OptionRefreshStep step);
    bool Ask(const char* allgKey);
    void Refuse(const QString& text, CheckBox* box);

    TMainForm& form_;
};
