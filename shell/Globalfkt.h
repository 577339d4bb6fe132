#pragma once

#include <QString>

// The one helper object of the configuration program, created and owned by
// the main window.
class Global_Fkt {
public:
    static constexpr int PathNameCount = 7;

    Global_Fkt();

    // Path names of [MainForm]: ISDN, GSM, IP, X31, PSTN, GPRS, UMTS.
    QString PathNames[PathNameCount];
    QString MsgKndgesperrt;
    QString MsgZielCfgError;
    QString MsgDateiError;
    QString MsgOnlyNumeric;
    QString MsgCfgPwdError;
    QString MsgDHCPFirstChar;

    // Announcement playback and the generated PCM files.
    void StopAnnouncementPlayback();
    void ListAnnouncementFiles();
    void DeleteAnnouncementPcmFiles();
    // Enabling of the Service Center menu items.
    void UpdateServiceCenterMenu(bool callEnabled, bool modeRequired);
};
