/*
 * Declares a settings page that keeps its controls in fixed-size arrays, one array per kind of
 * control, so that a single row index finds the controls that belong to one entry. Besides these
 * widget pointers its own state is an error text, a GSM page offset and two column flags. Loading
 * and storing enter through the protected overrides of PageFrame, and the private helpers split
 * both jobs into line, TCP and GSM rows. The row rules are public and work on whatever the
 * controls hold at the time of the call.
 */
#pragma once

#include "shell/PageFrame.h"

#include <array>

// The class holds nothing but pointers to these types, so forward declarations are enough and
// users of this header don't pull in the widget headers. Code that calls a member of a control has
// to include that control's own header.
class CheckBox;
class ComboBox;
class Edit;
class QFrame;
class QLabel;
class QPushButton;
class TFramePPPFernZuga;

// The remote access page: who may call into the device and what a caller may do, per transmission path
// (ISDN or analogue rows, GSM rows, TCP rows), with the remote-access mode and the panel's release.
// The rows' rules keep the boxes of an entry consistent; the tables are checked on store.
class TFrame_Fernzugang : public PageFrame {
public:
    // These counts size the control arrays below, so valid row indexes run from 0 to 7 for ISDN
    // and from 0 to 3 for GSM and TCP. After a change the building code must fill the same number
    // of elements, because an unfilled one stays null.
    static constexpr int IsdnRows = 8;
    static constexpr int GsmRows = 4;
    static constexpr int TcpRows = 4;
    static constexpr int Octets = 4;
    static constexpr int GsmPageSize = 4;

    explicit TFrame_Fernzugang(QWidget* owner);
    ~TFrame_Fernzugang() override;

    void SetPageEnabled(bool enable) override;
    void ReloadAfterBack() override;

    bool CheckData();
    void CBoxFernZugangChange();
    void Button1Click();
    void Button2Click();

    // Row rules.
    void ChBoxFernSchNsl0Click(QWidget* sender);
    // Unlike its neighbours this handler is passed neither a row nor a sender, so its arguments
    // don't tell which box was clicked.
    void ChBoxFernSchDtmf0Click();
    void ChBoxFern0Click(QWidget* sender);
    void ChBoxRR0Click(int row);
    void CBoxRufQuitt0Change(int row);
    void CBoxRufQuitt0Enter(ComboBox* list);
    void ChBoxFernGsm0Click(QWidget* sender);
    void ChBoxFernGsmRR0Click(int row);
    void CBoxGsmRufQuitt0Change(int row);
    void ApplyPstnEntryRules(QWidget* sender);
    void SyncPppSelector(QWidget* sender);
    void EnableEntryOptions(bool enable, int row);
    void EnableVisibleEntryOptions(bool enable, int row);
    void UpdateOptionLabels();
    void RefreshRemoteTargets();
    void FocusNextOctet(QWidget* sender);
    void ApplyIpPathPorts();
    void EditMsn0Exit(Edit* sender);
    void RZiel0Exit(Edit* sender);

    QString ErrorText;
    int GsmPageOffset = 0;

    QLabel* LabelFernzugang = nullptr;
    ComboBox* CBoxFernZugang = nullptr;
    QLabel* LabelFreigabeL = nullptr;
    QLabel* LabelFreigLine = nullptr;
    ComboBox* CBoxFreigabe = nullptr;
    QLabel* LabelFreigabeG = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    QFrame* PanelISDN = nullptr;
    QFrame* PanelService = nullptr;
    QFrame* PanelRemoteISDN = nullptr;
    QLabel* Label1Weg = nullptr;
    QLabel* LabelRufNr = nullptr;
    QLabel* LabelMSN = nullptr;
    QLabel* LabelRufQuitt = nullptr;
    QLabel* LabelFernSch = nullptr;
    QLabel* LabelNSL = nullptr;
    QLabel* LabelDTMF = nullptr;
    QLabel* LabelRRuf = nullptr;
    QLabel* LabelPPP = nullptr;
    QLabel* LabelFernzu = nullptr;
    QLabel* LabelGMA = nullptr;
    QLabel* LabelSerial = nullptr;
    QLabel* LabelRemoteZiel = nullptr;
    // The same index in these arrays addresses one entry: EditNr[3], CBoxRufQuitt[3] and
    // ChBoxRR[3] belong together. The empty braces set the elements to null until the controls are
    // built.
    std::array<Edit*, IsdnRows> EditNr{};
    std::array<Edit*, IsdnRows> EditMsn{};
    std::array<ComboBox*, IsdnRows> CBoxRufQuitt{};
    std::array<CheckBox*, IsdnRows> ChBoxFernSchNsl{};
    std::array<CheckBox*, IsdnRows> ChBoxFernSchDtmf{};
    std::array<CheckBox*, IsdnRows> ChBoxRR{};
    std::array<CheckBox*, IsdnRows> ChBoxFern{};
    std::array<CheckBox*, IsdnRows> CheckFernGMA{};
    std::array<CheckBox*, IsdnRows> CheckFernSerial{};
    std::array<Edit*, IsdnRows> RZiel{};

    QFrame* PanelGSM = nullptr;
    QFrame* PanelGSMService = nullptr;
    QLabel* Label2WegGSM = nullptr;
    QLabel* LabelGSM3 = nullptr;
    QLabel* LabelRufQuitt3 = nullptr;
    QLabel* LabelNSL3 = nullptr;
    QLabel* LabelDTMF3 = nullptr;
    QLabel* LabelRRu3 = nullptr;
    QLabel* LabelFernzu3 = nullptr;
    QLabel* LabelGMA3 = nullptr;
    QLabel* LabelSerial3 = nullptr;
    // These arrays end at index 3, so an ISDN row index from 4 to 7 must not be used on them.
    std::array<Edit*, GsmRows> EditNrGsm{};
    std::array<ComboBox*, GsmRows> CBoxGsmRufQuitt{};
    std::array<CheckBox*, GsmRows> ChBoxFernGsm{};
    std::array<CheckBox*, GsmRows> ChBoxFernGsmDTMF{};
    std::array<CheckBox*, GsmRows> ChBoxFernGsmRR{};
    std::array<CheckBox*, GsmRows> ChBoxFernGsmHlpDsk{};
    std::array<CheckBox*, GsmRows> ChBoxFernGsmGMA{};
    std::array<CheckBox*, GsmRows> ChBoxFernGsmSerial{};

    QFrame* PanelTCP = nullptr;
    QFrame* PanelRemoteTCP = nullptr;
    QLabel* Label2WegTCP = nullptr;
    QLabel* LabelAdr = nullptr;
    QLabel* LabelFernzu2 = nullptr;
    QLabel* LabelGMA2 = nullptr;
    QLabel* LabelSerial2 = nullptr;
    QLabel* LabelRemoteZiel2 = nullptr;
    QLabel* LabelTelnet2 = nullptr;
    // The row comes first and the octet second, both from 0: EditAdr[2][3] is the fourth octet of
    // the third row, one of 4 * 4 = 16 edits.
    std::array<std::array<Edit*, Octets>, TcpRows> EditAdr{}; // Edit<row>Adr<octet>
    std::array<Edit*, TcpRows> EditDots{};
    std::array<CheckBox*, TcpRows> ChBoxFernTcp{};
    std::array<CheckBox*, TcpRows> ChBoxFernTCPGMA{};
    std::array<CheckBox*, TcpRows> ChBoxFernTCPSerial{};
    std::array<CheckBox*, TcpRows> ChBoxTelnet{};
    std::array<Edit*, TcpRows> RZielTcp{};

    // Indexed like the ISDN arrays, with null for a row that has no selector.
    std::array<TFramePPPFernZuga*, IsdnRows> PppSelectors{};

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildHead();
    void BuildIsdnPanel();
    void BuildGsmPanel();
    void BuildTcpPanel();
    void ConnectHandlers();
    void ReadTexts();
    void ApplyPanelColumns();
    void ListReleaseLines();
    void FillReleaseChoice();
    void ApplyTypeLayout();
    void ApplyAnalogueRow();
    void CreatePppSelectors();
    void PlacePppSelector(int row);
    void MarkPageButton(QPushButton* marked, QPushButton* plain);
    void ShowGsmPage(int offset);

    void LoadLineRows();
    void LoadTcpRows();
    void LoadGsmRows();
    bool CheckTcpAddresses();
    void StoreLineRows(bool configured);
    void StoreTcpRows(bool configured);
    void StoreGsmRows(bool configured);

    // Loading and storing mirror each other: loading takes the kind and the announcement as input,
    // while storing writes both back through the reference and the buffer. The buffer is a bare
    // pointer, so its size has to be passed with it.
    void LoadAcknowledgement(ComboBox* list, std::int32_t kind, const char* announcement);
    void StoreAcknowledgement(const ComboBox* list, std::int32_t& kind, char* announcement,
                              std::size_t size) const;
    bool AnnouncementConvertible(ComboBox* list);
    int StoredAnnouncementItem(const char* announcement) const;
    void ApplyRemoteTarget(int row, bool neither, bool both);

    // The class has no member of its own for the configuration type, so there is no copy here to
    // keep up to date when the type changes.
    int ConfigType() const;
    int SubType() const;
    bool AnalogueType() const;
    bool TcpType() const;
    bool GsmType() const;
    bool Configured() const;

    QString noAckText_;
    QString toneAckText_;
    bool panelColumn_ = false;
    bool serialColumn_ = false;
};
