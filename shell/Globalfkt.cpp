#include "shell/Globalfkt.h"

#include "shell/LanguageText.h"
#include "shell/Main.h"

namespace {

const char* const PathNameKeys[Global_Fkt::PathNameCount] = {"QXTYP_ISDN", "QXTYP_GSM",  "QXTYP_IP",  "QXTYP_X31",
                                                             "QXTYP_PSTN", "QXTYP_GPRS", "QXTYP_UMTS"};

} // namespace

Global_Fkt::Global_Fkt() {
    const LanguageTexts texts(MainForm->LanguageFilePath());
    for (int i = 0; i < PathNameCount; ++i) {
        PathNames[i] = LangText(texts, "MainForm", PathNameKeys[i]);
    }
    MsgKndgesperrt = LangText(texts, "Allg", "MsgKndgesperrt");
    MsgZielCfgError = LangText(texts, "Allg", "MsgZielCfgError");
    MsgDateiError = LangText(texts, "Allg", "MsgDateiError");
    MsgOnlyNumeric = LangText(texts, "Allg", "MsgOnlyNumeric");
    MsgCfgPwdError = LangText(texts, "Allg", "MsgCfgPwdError");
    MsgDHCPFirstChar = LangText(texts, "Allg", "MsgDHCPFirstChar");
}

void Global_Fkt::StopAnnouncementPlayback() {}

void Global_Fkt::ListAnnouncementFiles() {}

void Global_Fkt::DeleteAnnouncementPcmFiles() {}

void Global_Fkt::UpdateServiceCenterMenu(bool, bool) {}
