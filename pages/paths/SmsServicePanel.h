#pragma once

#include "model/ConfigImage.h"

#include <QFrame>
#include <QString>

#include <array>
#include <functional>
#include <span>
#include <string>

class Edit;
class PageFrame;
class QLabel;
class QPushButton;

// The SMS part of a wired path page: the sender number and the service-centre slots 1..4 of the path
// block, with the centres offered by a section of the program settings file. The ISDN and the analogue
// page each hold one, named PanelSMSServer.
class SmsServicePanel : public QFrame {
public:
    static constexpr int CodeCount = 7;
    static constexpr int RowCount = 4;
    static constexpr int NumberLimit = 20;
    static constexpr const char* NotOffered = "---";

    // What differs between the two pages.
    struct Site {
        const char* Section;         // of the settings file
        bool RowsOnlyWithSmsChannel; // the rows (and the message) follow the SMS channel word
    };

    using TextSource = std::function<QString(const std::string& key)>;

    // `page` is stored and reloaded by the Default button; `entries` are the path block's eight slots.
    SmsServicePanel(PageFrame* page, const Site& site, std::span<SmsServerEntry, SmsServerCount> entries,
                    const TextSource& text);

    // Mode 0 keeps the centres the slots hold, mode 1 takes the settings file's numbers.
    void FillServiceCentres(int mode);
    void SaveServiceCentreDefaults();
    void BServDefaultClick();
    void BServSaveClick();

    // Rows 1..4 from and to slots 1..4 (the name boxes only show).
    void LoadRows();
    void StoreRows();
    // The sender number, the rows, their labels and the two buttons.
    void SetEntryEnabled(bool enable);

    QLabel* LabelSMSServer;
    QLabel* LabelSMSServAbs;
    QLabel* LabelSMSServZiel;
    Edit* EditSMSServAbs1;
    std::array<Edit*, RowCount> EditSMSServ{};     // name boxes
    std::array<Edit*, RowCount> EditSMSServZiel{}; // numbers
    QPushButton* BServDefault;
    QPushButton* BServSave;

    // By centre code.
    std::array<QString, CodeCount> Names;
    std::array<QString, CodeCount> Numbers;

private:
    void BuildRows();
    void ReadOffers();
    // Rows 1..count shown, the buttons below the last; more than four bring the message.
    void ShowRows(int count);
    QString NameOf(const SmsServerEntry& slot) const;
    std::array<QString, RowCount> RowNumbers() const;

    PageFrame* page_;
    Site site_;
    std::span<SmsServerEntry, SmsServerCount> slots_;
    QString serverError_;
};
