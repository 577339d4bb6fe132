#pragma once

#include <QString>

class IniFile;

// The program settings that the main window reads at every activation.
struct MainSettings {
    int LogLevel = 0;
    int LogAnzSend = 5;
    int LogWriteDirect = 0;
    int SpecialMode = 0;
    int ServiceCenterMenu = 0;
    int HlpDskChk = 1;
    int DateBuild = 0;
    int AutoStore = 1;
    int Sprachumschaltung = 0;
    int Linienbuendelung = 0;
    int AlarmBoxMode = 0;
    int AlarmBoxPort = 53240;
    int MiwSchwellwert[3] = {15, 15, 15};
    int ZajSchwellwertA = 15;
    int ZajSchwellwertR = 6;
    int ZajRuheFkt = 0;
    // Set by a new alarm-box configuration: HlpDskChk stays 1 whatever the file holds, until the program
    // ends; never written.
    bool HlpDskChkForced = false;

    // Reads the settings in their order; stops at a value that is not a whole
    // number and returns the conversion message (empty when all were read). A forced HlpDskChk holds.
    QString Read(const IniFile& ini);

    // Writes the missing manual and signal-colour defaults.
    static void WriteMissingDefaults(IniFile& ini);
    // Writes the default SMS service centres that are neither present nor switched off.
    static void WriteMissingServiceCentres(IniFile& ini);

private:
    QString ReadRows(const IniFile& ini);
};
