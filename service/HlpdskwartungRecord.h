#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class TFrameHlpDskWart;

// One row of the maintenance test page: a line of the selected board, a system message of one
// system-message record, or a routine call, with its number, state LED, text and, on NSL, its
// transmission code and line number. A click on the row selects the element.
class TFHlpDskWartungRecord : public QWidget {
public:
    enum RowKinds { KindLine = 0, KindSystem = 1, KindRoutine = 2 };

    TFHlpDskWartungRecord(TFrameHlpDskWart& owner, int channel, int item, int kind, int record, int position);

    const int RowPosition;
    const int RowRecord;
    const int RowKind;
    const int RowItem;
    const int RowChannel;

    QFrame* PanelLine = nullptr;
    QLabel* LabelNr = nullptr;
    QLabel* ImageLEDStsSoll = nullptr;
    QLabel* ImageLEDStsIst = nullptr;
    QLabel* LabelLineTxt = nullptr;
    QLabel* LabelCode = nullptr;
    QLabel* LabelLiNr = nullptr;

    // The absolute line of a line row (1 to 256).
    int Line() const { return RowRecord + RowPosition; }

    void LabelLineTxtClick();
    // Image index 255 shows the given picture, any other the console's LED of that index.
    void SetLed(int imageIndex, const QLabel* picture);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowTexts;
    void BuildLayout();
    RowTexts LineTexts() const;
    RowTexts SystemTexts() const;
    RowTexts RoutineTexts() const;
    void HideLeds();

    TFrameHlpDskWart& page_;
};
