#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class LanguageTexts;

// The texts the main window keeps for itself and for other windows,
// refilled from the language file at every activation.
struct MainTexts {
    static constexpr int ConfigTypeCount = 12;
    static constexpr int TreeKeyCount = 41;
    static constexpr int MessageTypeCount = 100;

    static const QStringList AllgKeys;
    static const QStringList ConfigTypeKeys;
    static const QStringList IpTypeKeys;
    static const QStringList TreeKeys;
    static const QStringList MenuKeys;
    static const QStringList ButtonKeys;

    QMap<QString, QString> Allg;
    QString ConfigTypeNames[ConfigTypeCount];
    QString ConfigTypeTexts[ConfigTypeCount];
    QString IpTypeNames[6];
    QString LockTexts[4]; // unlocked, locked, then the two GOF device-type texts
    QString ProviderStates[4];
    QString TreeTexts[TreeKeyCount];
    QString UnknownCustomerName;
    QString DefaultKndNameHlpDesk;
    QString HagerBez;
    QString DaitemBez;
    QString PanelExtensionName;
    QString FamilyMismatch; // a device of another family than the configuration's
    QString UnsupportedJob; // a job the connected device does not offer
    QString UnknownConfigType; // a device whose configuration type this program does not know
    QString VdsTypes[MessageTypeCount];
    QString WopanTypes[MessageTypeCount];
    QString VdsWopanTypes[MessageTypeCount];

    // Fills every table; the panel-extension name follows the panel variant word (1 or 2).
    void Load(const LanguageTexts& texts, int panelVariant);
    // A general text of [Allg] by its key ("**" for a key that is not in the table).
    QString AllgText(const QString& key) const;
};
