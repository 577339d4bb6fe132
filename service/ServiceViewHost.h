#pragma once

#include <QString>
#include <QStringList>

struct ConfigImage;
struct OptionBlock;
class HelpdeskView;
class QTreeWidget;
class TFrame_HlpDsk;

// What the online service view needs of the main window: its files, modes, the working
// configuration, the service tree and a few of its controls. TMainForm implements it.
class ServiceViewHost {
public:
    virtual ~ServiceViewHost() = default;

    // The language file and the program settings file.
    virtual QString LanguageFile() const = 0;
    virtual QString SettingsFile() const = 0;

    // Modes of the main window.
    virtual bool ServiceCentreMode() const = 0;
    virtual bool AlarmBoxMode() const = 0;
    virtual bool SpecialFunctionMode() const = 0;
    virtual bool GofDeviceFlag() const = 0;

    // The working configuration held during the session (the device's).
    virtual const ConfigImage& WorkingConfiguration() const = 0;
    virtual const OptionBlock& WorkingOptions() const = 0;
    // The 41 translated node names of the navigation trees; a node kind is an index into them.
    virtual QStringList NodeNames() const = 0;

    // Controls and state of the main window.
    virtual QTreeWidget* ServiceTree() = 0;
    virtual bool MainImageVisible() const = 0;
    virtual void SetMainImageVisible(bool visible) = 0;
    virtual void SetHelpContext(int context) = 0;
    virtual void UpdateServiceCenterMenu(bool callEnabled, bool modeRequired) = 0;
    // The first occurrence of a two-character placeholder such as "%1" replaced.
    virtual QString ReplacePlaceholder(const QString& text, const QString& placeholder,
                                       const QString& replacement) const = 0;
    // The frame is being destroyed: the main window forgets it.
    virtual void ServiceViewDestroyed(TFrame_HlpDsk* frame, HelpdeskView* view) = 0;
};
