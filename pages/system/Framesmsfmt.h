#pragma once

#include "codec/SmsFormats.h"

#include <QString>
#include <QWidget>

#include <array>
#include <filesystem>
#include <string>

class ComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The chooser of the SMS format of one event type (0-9): it offers the formats of the type's section
// of the SMS format file, shows the example of the chosen one and stores the choice into the image.
class TFrameSMS_FMT : public QWidget {
public:
    static constexpr int EventTypeCount = 10;
    // Event type 3 is stored into this second entry as well.
    static constexpr int WayStatusType = 3;
    static constexpr int WayStatusCopy = 10;

    TFrameSMS_FMT(QWidget* owner, int eventType);
    ~TFrameSMS_FMT() override;

    // 0 selects the format stored for the event type; 1 stores the selected one (not while locked or
    // without a configuration shown).
    void TransferData(int mode);
    // The selected format becomes the DEFAULT of the type's section of the format file.
    void WriteDefaultFormat();
    // Shows an example; backslash-n separates its lines.
    void ShowExample(const QString& text);

    void Button1Click();
    void CoBoxFMTStrChange();

    // The SMS format file in the program directory.
    static std::filesystem::path FormatFilePath();

    int EventType = 0;
    // Windows-1252 texts of Fmt<n> and Bsp<n>, by n - 1; empty where missing.
    std::array<std::string, SmsFormatNumberLimit> FormatTexts;
    std::array<std::string, SmsFormatNumberLimit> ExampleTexts;
    bool FormatFileError = false;

    QLabel* LabelEvTyp = nullptr;
    QLabel* LabelBs = nullptr;
    QPlainTextEdit* RichEditBs = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* LNr = nullptr;
    ComboBox* CoBoxFMTStr = nullptr;
    ComboBox* CBoxDefault = nullptr;
    QLabel* LabelTyp = nullptr;
    QLabel* LabelDefault = nullptr;

private:
    void BuildControls();
    void ApplyTexts();
    void ReadFormats();
    void SelectPosition(int position);
    int Position() const;
};
