#pragma once

#include "model/BoardRange.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "shell/MainSettings.h"
#include "shell/MainTexts.h"

#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

class QFrame;
class QTreeWidget;
class QWidget;
class Global_Fkt;

class TFrame_System;
class TFrame_WegISDN;
class TFrame_WegX31;
class TFrame_WegPSTN;
class TFrame_WegGSM;
class TFrame_WegUMTS;
class TFrame_WegIP;
class TFrame_Kunde;
class TFrame_SysMeldg;
class TFrame_Linie;
class TFrame_Ziele;
class TFrame_Ports;
class TFrame_Routine;
class TFrame_Passwort;
class TFrame_Fernzugang;
class TFrame_PPP;
class TFrameEinzelMelder;
class TFrameStroerrufKWOD;
class TFrame_VXR;

// What the configuration pages use of the main window: the document, the helpers and each other.
// TMainForm holds it as a base and implements its calls.
class PageHost {
public:
    virtual ~PageHost() = default;

    // The working copy of the configuration and the snapshot for Back.
    ConfigImage WorkingImage{};
    ConfigImage ReferenceImage{};
    OptionBlock WorkingOptionBlock{};

    // Document state.
    bool Modified = false;
    bool StoreError = false;
    bool ChangeTracking = true; // off only while a page loads, stores or reloads
    bool Reverting = false;
    bool BackButtonHover = false;
    int LastResult = 0;
    std::array<int, 4> LineNumberOnEnter{}; // item of each line row's line-number combo on focus
    bool PanelCheckPending = false;
    bool SuppressPanelMessage = false; // the system page's own store shows no panel-type message
    bool PppRemoteAccessAvailable = false;
    bool ZajMeasurementOpen = false;
    bool ServiceCenterMode = false;
    bool SubPageDialogOpen = false; // marking modified enables Save but not Back
    bool GofDevice = false;         // the configuration is of the GOF device kind
    int HelpContext = 1;            // set by the pages while they exist; F1 keeps its own command

    // Program state and helpers.
    QString ProgramDirectory; // with a trailing '/'
    QString CaptionBase;
    MainSettings Settings;
    Global_Fkt* GlobalFkt = nullptr;
    MainTexts Texts;
    std::array<BoardRange, BoardSlotCount> BoardRangeTable{};
    bool HasDavBoard = false;

    // Pages; at most one configuration page exists at a time.
    TFrame_System* SystemPage = nullptr;
    TFrame_WegISDN* IsdnPage = nullptr;
    TFrame_WegX31* X31Page = nullptr;
    TFrame_WegPSTN* PstnPage = nullptr;
    TFrame_WegGSM* GsmPage = nullptr;
    TFrame_WegUMTS* UmtsPage = nullptr;
    TFrame_WegIP* IpPage = nullptr;
    TFrame_Kunde* CustomerPage = nullptr;
    TFrame_SysMeldg* SysMsgPage = nullptr;
    TFrame_Linie* LinesPage = nullptr;
    TFrame_Ziele* TargetsPage = nullptr;
    TFrame_Ports* PortsPage = nullptr;
    TFrame_Routine* RoutinePage = nullptr;
    TFrame_Passwort* PasswordPage = nullptr;
    TFrame_Fernzugang* RemoteAccessPage = nullptr;
    TFrame_PPP* PppPage = nullptr;
    TFrameEinzelMelder* SingleDetectorPage = nullptr;
    TFrameStroerrufKWOD* FaultCallPage = nullptr;
    TFrame_VXR* VxrPage = nullptr;

    // The announcement player's panel, which a page hides, and the navigation tree, which a page
    // gives the focus back to.
    QFrame* PVoiceRec = nullptr;
    QTreeWidget* TreeView = nullptr;

    // The window: owner of boxes and dialogs, and the area the pages are placed in.
    virtual QWidget* HostWindow() = 0;
    virtual QWidget* PageArea() = 0;
    virtual std::filesystem::path LanguageFilePath() const = 0;
    virtual std::filesystem::path SettingsFilePath() const = 0;
    virtual void LogLine(const QString& text) = 0;
    // Announcements: WAV to PCM (direction 0) or PCM to WAV (1) for line kind 0 (ISDN) or 1 (PSTN).
    virtual bool ConvertAnnouncement(const QString& name, int direction, int lineKind,
                                     int conversionKind) = 0;
    virtual void MenuHilfeHelpClick() = 0;
    // A new data transfer window for the device's provider list (job 19).
    virtual void OpenTransferFormForCall() = 0;
    // The analogue line parameter dialog, modal over the owner.
    virtual void ShowLineParameterDialog(QWidget* owner) = 0;
    // The ZAJ resting-level (job 28) or alarm-level (job 29) measurement of the shown lines page's board.
    virtual void StartZajMeasurement(int job) = 0;

    // Set where the pages are linked: the open GSM page, else the open UMTS page, shows the provider
    // list read from the device; a measurement reply to the lines page, its board slot and its
    // measurement state.
    static inline void (*ShowProviderList)(PageHost&) = nullptr;
    static inline void (*PassZajMeasurement)(TFrame_Linie&, std::span<const std::uint8_t>) = nullptr;
    static inline int (*LinesPageBoardSlot)(const TFrame_Linie&) = nullptr;
    static inline void (*SetLinesPageMeasureState)(TFrame_Linie&, int) = nullptr;
};

// The application's one main window, as the pages reach it.
extern PageHost* MainForm;
