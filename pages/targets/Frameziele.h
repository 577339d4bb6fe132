#pragma once

#include "shell/PageFrame.h"

#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <cstdint>
#include <vector>

class CheckBox;
class ComboBox;
class Edit;
class MaskEdit;
class PageControl;
class QFrame;
class QLabel;
class QLineEdit;
struct KwodRule;
struct NslTargetEntry;
struct TargetReference;
class QPushButton;
class QWidget;

// The alarm targets page: NSL receiving centres, SMS and voice targets on three tabs. It edits the three
// target tables, the announcement names and the SMS device text of the working image in place; only the
// active tab is checked and stored.
class TFrame_Ziele : public PageFrame {
public:
    static constexpr int NslRowCount = 4;
    static constexpr int SmsRowCount = 8;
    static constexpr int VoiceRowCount = 8;
    static constexpr int AddressCount = 4;
    static constexpr int AddressBlockCount = 5; // four octets and the port
    static constexpr int AllRows = 255;

    // One row of the NSL tab.
    struct NslRow {
        QLabel* LabelNr = nullptr;
        Edit* EditNslBez = nullptr;
        ComboBox* CBoxWeg = nullptr;
        ComboBox* CBoxTyp = nullptr;
        ComboBox* CBoxEr = nullptr;
        QLabel* LabelRedund = nullptr;
        std::array<MaskEdit*, 4> EditNslRNr{};
        std::array<Edit*, 4> EditNslID{};
        std::array<QLabel*, 4> LabelRange{};
        CheckBox* ChBoxShowWayTrbl = nullptr;
        CheckBox* ChBoxShowVoltTrbl = nullptr;
        CheckBox* ChBoxWopan16 = nullptr;
        CheckBox* ChBoxKwod = nullptr;
        ComboBox* CoBoxEvNb = nullptr;
        CheckBox* ChBoxPortInv = nullptr;
        CheckBox* ChBoxBlockSts = nullptr;
        CheckBox* ChBoxWayChange = nullptr;
        QFrame* PanelTcp = nullptr;
        // The address panel stands in for the number edits: they are hidden while it shows.
        void ShowAddressPanel(bool show);
        std::array<std::array<Edit*, AddressBlockCount>, AddressCount> Adr{};
        // IP parameter panel.
        std::array<Edit*, 4> EditRufNr{};
        std::array<Edit*, 4> EditTryTime{};
        std::array<Edit*, 4> EditTryDelay{};
        Edit* EditPollfre = nullptr;
        Edit* EditToleranz = nullptr;
        Edit* EditRouteTime = nullptr;
        Edit* EditRouteInt = nullptr;
        MaskEdit* MaskEditMaxVbTime = nullptr;
        QLabel* LabelPollfre = nullptr;
        QLabel* LabelToleranz = nullptr;
        QLabel* LabelRouteTime = nullptr;
        QLabel* LabelRouteInt = nullptr;
        std::array<QLabel*, 4> TestLabels{};
        // IP test panel.
        Edit* EditTestInt = nullptr;
        Edit* EditTestCnt = nullptr;
        Edit* EditTestDelay = nullptr;
        Edit* EditTestIntBeiStoe = nullptr;
        // Taken when the path combo, the type combo or the name edit is entered.
        int RememberedPath = 0;
        int RememberedType = 0;
        QString RememberedName;
    };

    struct SmsRow {
        QLabel* LabelNr = nullptr;
        Edit* EditSmsBez = nullptr;
        ComboBox* CBoxWegSMS = nullptr;
        Edit* EditSmsRufNr = nullptr;
    };

    struct VoiceRow {
        QLabel* LabelNr = nullptr;
        Edit* EditVoiceBez = nullptr;
        ComboBox* CBoxWegVoice = nullptr;
        Edit* EditVoiceRufNr = nullptr;
        Edit* EditVoiceDTMF = nullptr;
        Edit* EditVoiceVbTry = nullptr;
        Edit* EditVoiceVbDelay = nullptr;
        Edit* EditRufzeit = nullptr;
        CheckBox* ChBoxQuitt = nullptr;
    };

    explicit TFrame_Ziele(QWidget* owner);
    ~TFrame_Ziele() override;

    void SetPageEnabled(bool enable) override;
    void ReloadAfterBack() override;
    void RunExitValidators() override;

    // Row operations.
    void CBoxWeg1Change(QWidget* sender);
    void CBoxTyp1Change(QWidget* sender);
    void ChBoxKwod1Click();
    void FillTypeChoices(int row);
    void UpdateRowOptions(int row);
    void ShowKwodOption(int row);
    void UpdateKwodLabel();
    int DefaultPathChoice() const;
    void UpdateAddressPanel(int row);
    void SplitAddressNumbers();
    void JoinAddressNumbers();
    void ClearRowNumbers(int row);
    void UpdateSubstituteRows();
    void FillSubstituteChoices(int row);
    int SubstituteChoiceIndex(int number, int row) const;
    void CBoxEr1Change(QWidget* sender);
    void CBoxEr1Enter(QWidget* sender);

    // Target checks: true = refused (a message was shown and the name put back).
    bool CheckNslTarget(const QString& name, int row, int number);
    bool CheckSmsTarget(const QString& name, int row, int number);
    bool CheckVoiceTarget(const QString& name, int row, int number);
    bool CheckPathChangeAllowed(int previousIndex, int row, int number);
    bool CheckSubstituteAllowed(const QString& name, int row, int number);
    // Sets the store-error flag when too many numbers lead to encrypted targets.
    void CheckEncryptedNumberCount();
    // True at the first violation, whose text is then in PageMessage.
    bool CheckNumberLimits();

    // Row handlers.
    void ShowWopanLineRange(int row);
    void Button1Click(QPushButton* button);
    void EditNslZ1RNr1KeyPress(QWidget* sender, QChar& key);
    void ChBoxShowWayTrbl1Click(QWidget* sender);

    // IP parameter panels.
    void UpdateIpButtons();
    void ButtonIpParaClick();
    void ButtonIpTestParaClick();
    void Label33Click();
    void MaskEditMaxVbTime1Exit(int row);
    void EditZ1TryTime1Exit(QWidget* sender);
    void EditTestDelay1Exit(int row);
    void ResetIpParameters(int row);

    // Entry rules.
    void CheckCallNumberEntries(int row);
    void EditNslZ1ID1Exit(QWidget* sender);
    void CBoxWegVoice1Change();

    // Tabs, voice pages and announcements.
    bool PageControlZieleChanging();
    void PageControlZieleChange();
    void Button1_8Click(QPushButton* button);
    void CBoxZVoiceEnter(ComboBox* combo);
    void CBoxZVoiceChange(ComboBox* combo);
    void ButtonSmsParaClick();
    void UpdateAckColumn();

    // The path kind (0 first path, 1 second) of a path entry.
    int PathKindOf(int entry) const;
    // The row's path entry leads over IP.
    bool IsIpRow(int row) const;
    // The row's call numbers take addresses and host names as typed.
    bool IsKeyFilterIpRow(int row) const;
    // The NSL target (0-7) a row shows.
    int TargetOfRow(int row) const { return FirstVisibleNslTarget + row; }

    QLabel* LabelZiele = nullptr;
    PageControl* PageControlZiele = nullptr;
    QWidget* TabSheetNSL = nullptr;
    QWidget* TabSheetSms = nullptr;
    QWidget* TabSheetVoice = nullptr;
    QLabel* LabelRufNr = nullptr;
    QLabel* LabelKwod = nullptr;
    QLabel* LShowWeg = nullptr;
    QLabel* LShowVolt = nullptr;
    CheckBox* ChBoxSvcDontWaitFF = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* ButtonIpPara = nullptr;
    QPushButton* ButtonIpTestPara = nullptr;
    QFrame* PanelIpPara = nullptr;
    QFrame* PanelIpTestPara = nullptr;
    QLabel* LabelIpPara = nullptr;
    QLabel* Label33 = nullptr;
    QLabel* Label35 = nullptr;
    std::array<QLabel*, 3> TrustCentreHeads{};
    std::array<QPushButton*, 4> VoicePageButtons{};
    Edit* EditSMSDeviceText = nullptr;
    QPushButton* ButtonSmsPara = nullptr;
    ComboBox* CBoxZVoice = nullptr;
    ComboBox* CBoxOpenVoice = nullptr;
    ComboBox* CBoxCloseVoice = nullptr;

    std::array<NslRow, NslRowCount> NslRows{};
    std::array<SmsRow, SmsRowCount> SmsRows{};
    std::array<VoiceRow, VoiceRowCount> VoiceRows{};

    int FirstVisibleNslTarget = 0;
    int FirstVisibleVoiceTarget = 0;
    // Names of path entries 1-3 and the kind of each entry.
    std::array<QString, 3> PathEntryNames{};
    std::array<int, 3> NslPathKindTable{0, 1, 0};
    int DefaultNslPath = 0;
    int DefaultVoicePath = 0;
    bool NslPathLocked = false;
    bool SmsServerLocked = false;
    bool VoicePathLocked = false;
    // Code of each SMS server entry.
    std::vector<std::int32_t> SmsServerCodes;
    // Type names by NslTypeName.
    QStringList TypeNames;
    // The final checks' message.
    QString PageMessage;
    // Set by JoinAddressNumbers for an invalid address: its position row * 4 + address.
    bool AddressMarked = false;
    int AddressMarkPosition = 0;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    // Construction.
    void BuildNslTab();
    void BuildNslRow(int row);
    void BuildAddressPanel(int row);
    void BuildIpPanels();
    void BuildSmsTab();
    void BuildVoiceTab();
    void ReadTexts();
    void ApplyConfigType();
    void FillPathCombos();
    void PrepareSubstituteColumn();
    void FillSmsServerCombos();
    void ShowChannelTabs();
    void FillAnnouncementCombos();
    void ConnectRowHandlers(int row);

    // Load and store.
    void LoadNslRows();
    void LoadNslRowChoices(int row);
    void LoadSmsRows();
    void LoadVoiceRows();
    bool StoreNslTab();
    void StoreNslRow(int row);
    void StoreSubstituteTimes(int row);
    bool StoreSmsTab();
    bool StoreVoiceTab();
    bool IsSubstituteTarget(int target) const;
    // Entering a substitute combo: the row's target is named and the page stores without error.
    bool SubstituteEntryReady(int row);
    int SubstituteEntryOfRow(int row) const;

    // Rows.
    int RowOf(const QWidget* sender) const;
    void SetCallNumberLength(int row);
    void UpdateNumberCaption();
    bool PathCombosLocked() const;
    void SetKwodBox(int row, bool visible);
    int TypeCodeOfEntry(int row) const;
    void SelectTypeOfCode(int row, std::int32_t code);

    void ConnectEntryHandlers();
    void ConnectTabHandlers();
    void EditNslBez1Exit(int row);
    bool IsPacketRow(int row) const;
    static void ShowTimeRow(NslRow& r, bool poll, bool reroute);
    void ShowSubstituteCaptions(NslRow& r);
    static std::vector<QWidget*> IpParaControls(NslRow& r);
    void PlaceIpPanel(bool wide);
    void ResetNslRow(int row, int number);
    bool WopanAllowed(int row, int number);
    void ShowWopanIds(int row);
    static void ShowId(NslRow& r, int k, bool shown, const QString& range);
    void SelectPagingButton(QPushButton* button, std::span<QPushButton* const> buttons);
    std::vector<QLineEdit*> DigitsOnlyEdits() const;
    void NormaliseIpEdit(QLineEdit* edit, int row);

    // Checks.
    QString Message(const char* key) const;
    QString UseText(const TargetReference& use) const;
    static bool RefuseName(QLineEdit* edit, const QString& name, const QString& message);
    bool RefuseUsedTarget(QLineEdit* edit, int channel, std::span<const char> stored, int number);
    bool Violation(const QString& message);
    bool CheckNslRowLimits();
    bool CheckIpCallNumbers(const NslTargetEntry& target, const QString& n);
    bool CheckTrustCentreNumbers(int row, const NslTargetEntry& target, const QString& n);
    bool CheckKwodLimits();
    QString KwodMessage(const KwodRule& rule) const;
    bool CheckMissingNumbers(int tab);
    bool CheckDuplicateNames(int tab);

    QString numberCaption_;
    QString msgIpError_;
    QString labelRedundanz_;
    QString labelRedundanz1_;
};
