/*
 * Holds the key lists for the main window's texts and fills the text tables from a language file.
 * Load walks most lists by position, so the place of a key is the index under which its text is
 * later found; Allg is a map instead and is read by name through AllgText. A list, its array and
 * the count in the header must therefore change together. Load can be repeated, as it overwrites
 * the table entries each time. MenuKeys and ButtonKeys are only defined here and take no part in
 * Load.
 */
#include "shell/MainTexts.h"

#include "common/LanguageTexts.h"
#include "shell/LanguageText.h"

// The general texts, in table order.
const QStringList MainTexts::AllgKeys = {
    "MsgMainFileSpeichern", "MsgPcmDateiOK", "MsgKonvertError", "MsgSprachDatError",
    "MsgHilfe", "MsgNoFile", "MsgAktionTxt", "MsgDestError",
    "MsgIpError", "MsgDeviceID", "MsgRufNr", "MsgDoppelteNamen",
    "MsgIPAdrError", "MsgIPSubNError", "MsgIPGatewError", "MsgSmsServError",
    "MsgIpErrorDatF", "MsgIPPortError", "MsgGSMPin", "MsgAnzLine",
    "MsgSysMeld", "MsgRoutineMld", "MsgFernOnlyAtn", "MsgFernSameAtln",
    "MsgSystemNslUsed", "MsgKonfigError", "MsgBgNotAllow", "MsgIPNr",
    "MsgNoVoiceSelect", "MsgNoX31Dest", "MsgWopanZiel32", "MsgSysMeldLiError",
    "MsgFernSameGsmNr", "MsgFernOnlyGsmNr", "MsgFernSameTcpAdr", "MsgFernOnlyTcpAdr",
    "MsgWopanID6st", "MsgRRufError", "MsgRRufFlagDel", "MsgWopanVirtLiError",
    "MsgWopanSysMError", "MsgPWDWriteCfg", "MsgGSMS1", "MsgRoutMin",
    "MsgNoKeyFile", "MsgKeyError", "MsgCfgCsv", "MsgCDMErrorr",
    "MsgTypCSVError", "MsgCSVNichtgeladen", "MsgCSVgeladen", "MsgPwdChange",
    "MsgPwdError", "MsgFileOpenError", "MsgTC_Error", "MsgStructError",
    "MsgVerbTime", "MsgLineDel", "MsgWegGSMModemError", "MsgSystemGSMError",
    "MsgIpCfgError", "MsgIpSubError", "MsgCDMZielError", "MsgZieleIpGateError",
    "MsgNtpIntvError", "MsgZeitBisStoeMax", "MsgNoHelpFile", "MsgUpdate",
    "MsgVirtLiError", "MsgAnsError", "MsgAuslError", "MsgMeldgError",
    "MsgVirtBereich", "MsgVirtBereich1", "MsgVirtBereich2", "MsgVirtBereich3",
    "MsgVirtDav", "MsgServerChange", "MsgPortError", "MsgX31ChanError",
    "MsgRoutineVorl", "MsgNoGsmProvider", "MsgGPRS_APNError", "MsgNoLiText",
    "MsgBereichError", "MsgAnzDestAltRoutine", "MsgNoSmsFmtDatei", "MsgNoMeldVirtLi",
    "MsgNoEventBySU", "MsgRemPortError", "MsgLiIndexDefault", "MsgLiNrRoutineError",
    "MsgLiNrSysMldgError", "MsgLiNrLinieError", "MsgWopanWegSt", "MsgWopanSpgSt",
    "MsgRemoteRoutine", "MsgSonderIPAdrError", "MsgMehrfachLiNr", "MsgNslSchaltError",
    "MsgMentalLockError", "MsgPortBereichError", "MsgKonfigTestOk", "MsgRoutine2WegBereich",
    "MsgPPPEinwKnotenError", "MsgPPPUserPwdError", "MsgPPPVerbindungError", "MsgIpFktError",
    "MsgCharError", "MsgPwdOptionError", "MsgUnKnownTypError", "MsgKndSemikError",
    "MsgIpNichtAbschaltbar", "MsgLi7MehrfachMitDav", "MsgDtmfSchaltError", "MsgHelpdeskSchaltError",
    "MsgDtmfPaßwError", "MsgHlpDskPaßwError", "MsgSystemSmsUsed", "MsgSystemVoiceUsed",
    "MsgNoPPPZiel", "MsgVPNError", "MsgVPNNetzError", "MsgVPNNetzSubNError",
    "MsgLiOhneZielkonfiguriert", "MsgPollTimeFehler", "MsgBgNotAllowS1", "MsgNoWayActiv",
    "MsgCfgIsStored", "MsgNslSchalten", "MsgMainFileSpeichern1", "MsgNoWayOnlyOneDest",
    "MsgMainFileSpeichern2", "MsgNoPPPZielVideo", "MsgStoerKWOD", "MsgNoCfgLesen",
    "MsgIPSourceError", "MsgHostPortError", "MsgKWZLost", "MsgGOF_ISQXIQXA",
    "MsgGOF_NoVqx", "MsgGOF_NeedVqx", "MsgSCCardKeyLost", "MsgEMailError",
    "MsgNoSysMeldByWart", "MsgNoWavEditor",
};

// The position is the configuration type: 0 is QXTYP_ISDN, 11 is QXTYP_UMTSGSM. Load reads
// ConfigTypeCount entries without testing the list's length, so 12 keys are needed, and a key put
// in the middle would shift the names and texts of the types after it.
const QStringList MainTexts::ConfigTypeKeys = {
    "QXTYP_ISDN", "QXTYP_ISDNGSM", "QXTYP_ISDNTCP", "QXTYP_IPGSM",
    "QXTYP_PSTNGSM", "QXTYP_PSTNIP", "QXTYP_PSTN", "QXTYP_IPGPRS",
    "QXTYP_ISDNGPRS", "QXTYP_IP", "QXTYP_GSM", "QXTYP_UMTSGSM",
};

// Positions 0 to 5 select the slot in IpTypeNames. The loop in Load runs to a literal 6, so a
// seventh key needs both that loop and the array enlarged.
const QStringList MainTexts::IpTypeKeys = {
    "IPTYP_NO", "IPTYP_INTRANET", "IPTYP_SECURE", "IPTYP_CDM",
    "IPTYP_VID", "IPTYP_DIP",
};

// Navigation-tree keys by node kind 0..40.
const QStringList MainTexts::TreeKeys = {
    "0_Leer", "1_ISDN", "2_GSM", "3_X31", "4_ISDNGPRS", "5_TCP",
    "6_IPGSM", "7_IPGPRS", "8_ANALOG", "9_ANALOGGSM", "10_ANALOGIP", "11_GPRS",
    "12_UMTS", "13_System", "14_PPP", "15_Weg", "16_Ziele", "17_Knd",
    "18_SysMeld", "19_Routine", "20_StoerRufKWOD", "21_Pwd", "22_FernZu", "23_Linien",
    "24_Port", "25_OWB", "26_RUJ", "27_DAV", "28_PYV4", "29_PYV4EM",
    "30_MIW1", "31_MIW3", "32_GMAT", "33_GMAABI", "34_VIRTDEV", "35_GMA7405",
    "36_GMAABIEINZEL", "37_RUJ_BYD", "38_GMAVDS", "39_ZAJ", "40_VXR",
};

const QStringList MainTexts::MenuKeys = {
    "MenuDatei", "MenuDateiNeu", "MenuDateiOeffnen", "MenuDateiClose",
    "MenuDateiSave", "MenuDateiEinstellungen", "MenuDateiBeenden", "MenuDateiSperren",
    "MenuDateiEntSperren", "MenuDateiExportImport", "MenuBearbeiten", "MenuBearbeitenDatentransfer",
    "MenuBearbeitenWavPcm", "MenuBearbeiten1WavPcm", "MenuBearbeitenCSVLaden", "MenuBearbeitenSmsFormat",
    "MenuExtra", "MenuExtraSprache", "MenuExtraReport", "MenuExtraWAVEdit",
    "MenuExtraWAVEdit2", "MenuExtraModem", "MenuExtraUrdo", "MenuExtraErwCfg",
    "MenuExtraBSICardReader", "MenuExtraBSIDatei", "MenuExtraBSI", "MenuExtraAES",
    "MenuExtraPwdChange", "MenuExtraUpdate", "MenuExtraLtgPara", "MenuHilfe",
    "MenuHilfeInfo", "MenuHilfeHelp", "MenuHilfeHndB", "MenuHilfeMontage",
    "MenuHilfeFehler", "MenuHilfeHistorie",
};

const QStringList MainTexts::ButtonKeys = {
    "BitBtnNeu", "BitBtnOeffnen", "BitBtnHlpDsk", "BitBtnSpeichern",
    "BitBtnBack", "BitBtnDatentrans", "BitBtnBeenden", "BitBtnCfgCheck",
};

namespace {

// The plain number is appended: VDSTyp with n = 7 gives VDSTyp7, not VDSTyp07, and the last key is
// VDSTyp99. The array is taken by reference with its size, so the compiler rejects a list of
// another length than 100, and MessageTypeCount must not exceed that.
void LoadMessageTypes(const LanguageTexts& texts, const char* section, const QString& word, QString (&list)[100]) {
    for (int n = 0; n < MainTexts::MessageTypeCount; ++n) {
        list[n] = LangText(texts, section, (word + QString::number(n)).toStdString());
    }
}

} // namespace

void MainTexts::Load(const LanguageTexts& texts, int panelVariant) {
    // A text that other code asks for through AllgText must be listed in AllgKeys; being in the
    // language file alone is not enough, and the answer would be the missing mark.
    for (const QString& key : AllgKeys) {
        Allg[key] = LangText(texts, "Allg", key.toStdString());
    }
    // One key serves two sections: QXTYP_GSM, type 10, fills ConfigTypeNames[10] from MainForm and
    // ConfigTypeTexts[10] from TypText.
    for (int type = 0; type < ConfigTypeCount; ++type) {
        const std::string key = ConfigTypeKeys[type].toStdString();
        ConfigTypeNames[type] = LangText(texts, "MainForm", key);
        ConfigTypeTexts[type] = LangText(texts, "TypText", key);
    }
    for (int sub = 0; sub < 6; ++sub) {
        // Passes an empty string as the last argument, which the other lookups here leave to its
        // default.
        IpTypeNames[sub] = LangText(texts, "MainForm", IpTypeKeys[sub].toStdString(), "");
    }
    FamilyMismatch = LangText(texts, "MainForm", "MsgBgFamilie");
    UnsupportedJob = LangText(texts, "MainForm", "MsgAuftragNichtMoeglich");
    UnknownConfigType = LangText(texts, "MainForm", "MsgKonfigTypUnbekannt");
    LockTexts[0] = LangText(texts, "MainForm", "KndEntSperrt");
    LockTexts[1] = LangText(texts, "MainForm", "KndGesperrt");
    LockTexts[2] = LangText(texts, "GOFTypen", "GOFTyp1");
    LockTexts[3] = LangText(texts, "GOFTypen", "GOFTyp2");
    // The order fixes the index in ProviderStates: 0 PrvUnkown, 1 PrvAvailable, 2 PrvCurrent, 3
    // PrvForbidden. The spelling is part of the key that is looked up.
    const char* providerKeys[] = {"PrvUnkown", "PrvAvailable", "PrvCurrent", "PrvForbidden"};
    for (int i = 0; i < 4; ++i) {
        ProviderStates[i] = LangText(texts, "GSMPrvd", providerKeys[i]);
    }
    // The number in front of a key equals its index, as in 15_Weg for TreeTexts[15], and belongs
    // to the name looked up in the TreeView section.
    for (int kind = 0; kind < TreeKeyCount; ++kind) {
        TreeTexts[kind] = LangText(texts, "TreeView", TreeKeys[kind].toStdString());
    }
    UnknownCustomerName = LangText(texts, "FormKndNeu", "KndUnbekannt");
    DefaultKndNameHlpDesk = LangText(texts, "MainForm", "DefaultKndNameHlpDesk");
    HagerBez = LangText(texts, "HagerErweiterung", "HagerBez");
    DaitemBez = LangText(texts, "DaitemErweiterung", "DaitemBez");
    // Must follow the two loads above, whose results it copies. A variant other than 1 or 2 leaves
    // PanelExtensionName as it was, which is empty on a fresh object.
    if (panelVariant == 1) {
        PanelExtensionName = HagerBez;
    } else if (panelVariant == 2) {
        PanelExtensionName = DaitemBez;
    }
    LoadMessageTypes(texts, "VDS_TYP", "VDSTyp", VdsTypes);
    LoadMessageTypes(texts, "WOPAN_TYP", "WOPANTyp", WopanTypes);
    LoadMessageTypes(texts, "VDS_WOPAN_TYP", "VDSWopTyp", VdsWopanTypes);
}

// Looking up with value() adds no entry for an unknown key, and the default makes a missing text
// visible as the mark.
QString MainTexts::AllgText(const QString& key) const { return Allg.value(key, LanguageTexts::Missing); }
