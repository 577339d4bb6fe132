#pragma once

#include <QDialog>

#include <array>

class QFrame;
class QPushButton;
class TFrameSMS_FMT;

// The SMS format dialog: one format chooser per SMS event type. OK stores the choices into the image,
// Standard makes the shown formats the defaults of the SMS format file.
class TFormSms_Para : public QDialog {
public:
    explicit TFormSms_Para(QWidget* owner);
    ~TFormSms_Para() override;

    // 0 creates, places and loads the choosers, up to the first type the format file has no formats
    // for; 1 makes every chooser store its choice.
    void TransferData(int mode);
    void PlaceFormatFrame(TFrameSMS_FMT* frame, int eventType);

    void ButtonSystemOKClick();
    void ButtonSystemAbbClick();
    void ButtonDefaultClick();
    // Runs the main window's help command; the request is handled.
    bool FormHelp();

    // By event type; null where no chooser was created.
    std::array<TFrameSMS_FMT*, 10> FormatFrames{};
    bool FormatFileError = false;

    QFrame* PanelFmt = nullptr;
    QPushButton* ButtonSystemOK = nullptr;
    QPushButton* ButtonSystemAbb = nullptr;
    QPushButton* ButtonDefault = nullptr;

protected:
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void BuildControls();
    void ApplyTexts();
};
