#pragma once

#include "shell/PageFrame.h"

#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;
class TFormCheckCfgBeforStore;
class TFrameStoerRufKWODRec;

// The KWOD fault-call page: the four fault calls two at a time (1-2 or 3-4). A store stores and checks
// both shown records and lists their problems in the problem-list window.
class TFrameStroerrufKWOD : public PageFrame {
public:
    explicit TFrameStroerrufKWOD(QWidget* owner);
    ~TFrameStroerrufKWOD() override;

    // The record frames' layouts after the extended options changed.
    void RefreshRecords();
    void Button1_2Click();
    void Button3_4Click();

    QLabel* LabelStorrufKWOD = nullptr;
    QFrame* PanelRec = nullptr;
    TFrameStoerRufKWODRec* Rec1 = nullptr;
    TFrameStoerRufKWODRec* Rec2 = nullptr;
    QPushButton* Button1_2 = nullptr;
    QPushButton* Button3_4 = nullptr;
    // The problem-list window while it exists.
    QPointer<TFormCheckCfgBeforStore> ProblemList;

protected:
    void LoadData() override;
    void StoreData() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Stores the shown pair; when it has no problem, shows records `first` and first + 1.
    void ShowPair(int first, QPushButton* chosen, QPushButton* other);
    void ListProblems();
    static void MarkCurrent(QPushButton* button, bool current);
};
