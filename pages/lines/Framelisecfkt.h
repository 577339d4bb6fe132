#pragma once

#include "common/LanguageTexts.h"
#include "model/ConfigImage.h"

#include <QString>
#include <QWidget>

#include <array>
#include <map>
#include <string>

class CheckBox;
class Edit;
class QFrame;
class QLabel;
class QPushButton;

// The security-function sub-page of one row of the lines page: release time, sabotage reset, flags,
// areas and the three ports that the line's security function switches.
class TFrame_SecFkt : public QWidget {
public:
    TFrame_SecFkt(QWidget* owner, const QString& rowCaption, int lineFunction, int row, int firstLine,
                  const QString& functionText);

    // 0 loads the controls from the line record, 1 stores them (not while locked or during Back).
    void TransferData(int mode);
    void ApplyLineFunction(int lineFunction, const QString& functionText, bool reset);
    void SetDefaults();
    bool IsConfigured() const;
    // Frees the port that assignment 1, 0 or 2 gives up (`givenUp` as it was) unless another line uses
    // it; with `clear` the assignment is emptied, its time kept.
    void ReleasePort(int assignment, const OutputGroup& givenUp, bool clear);

    // Runs the port picker for assignment 1 (first), 0 (second) or 2 (third); the text of its label.
    QString SelectPort(int row, int assignment, const QString& labelText, const QString& functionText);
    QString ShiftPortsUp(int row, int assignment);

    void Button1PAuswClick();
    void Button2PAuswClick();
    void Button3PAuswClick();
    void EditFreigabeChange();
    void EditPortZeitChange();
    void EditPortZeitFreigChange();
    void EditPortZeitFolgeChange();
    void ChBoxFlagClick();
    void EditFreigabeExit();
    void EditSaboRueckExit();
    void EditPortZeitExit(QWidget* sender);
    void EditPortZeitFreigExit(QWidget* sender);
    void EditPortZeitFolgeExit(QWidget* sender);

    int LineFunction() const { return lineFunction_; }
    int FirstLine() const { return firstLine_; }
    void SetFirstLine(int firstLine) { firstLine_ = firstLine; }
    int Row() const { return row_; }

    QLabel* LabelFkt1 = nullptr;
    QFrame* PanelBereich = nullptr;
    QLabel* LBereich = nullptr;
    std::array<CheckBox*, AreaCount> ChBoxP1{};
    QLabel* LabelFreigZeit = nullptr;
    Edit* EditFreigabe = nullptr;
    CheckBox* ChBoxFlag = nullptr;
    CheckBox* ChBoxDisKamera = nullptr;
    QFrame* PortPara1 = nullptr;
    QLabel* LabelPortPara = nullptr;
    QLabel* LabelTime = nullptr;
    QPushButton* Button1PAusw = nullptr;
    Edit* EditPortZeit = nullptr;
    QFrame* PortParaFrei1 = nullptr;
    QLabel* LabelPortParaFreig = nullptr;
    QLabel* LabelTimeFreig = nullptr;
    QPushButton* Button2PAusw = nullptr;
    Edit* EditPortZeitFreig = nullptr;
    QFrame* PortParaFolge = nullptr;
    QLabel* LabelPortParaFolge = nullptr;
    QLabel* LabelTimeFreigFolge = nullptr;
    QPushButton* Button3PAusw = nullptr;
    Edit* EditPortZeitFolge = nullptr;
    QLabel* LabelSaboRueck = nullptr;
    Edit* EditSaboRueck = nullptr;

private:
    // The controls of one assignment.
    struct PortPanel {
        QFrame* Panel;
        QLabel* Label;
        QLabel* TimeCaption;
        QPushButton* Button;
        Edit* Time;
    };

    void BuildLayout();
    PortPanel BuildPortPanel(const char* const (&names)[5]);
    void ReadTexts();
    void LayoutForFunction(bool reset);
    void LoadAssignments();
    void StoreData();
    void ShowPortPanel(QFrame* panel, bool show);
    void PlaceRightOf(QWidget* control, const QWidget* left, int top);
    void RunPortTimeExit(Edit* edit, QWidget* sender);
    PortPanel& PanelOf(int assignment);
    LineEntry& Line();
    QString PortText(const OutputGroup& group) const;
    QString DefaultTime() const;
    QString Text(const std::string& key) const;
    QString LayoutText(const std::string& key) const;

    LanguageTexts texts_;
    int row_;
    int firstLine_;
    QString rowCaption_;
    int lineFunction_;
    int previousLineFunction_;
    std::array<PortPanel, 3> panels_{}; // in the order first, second, third
    std::map<std::string, QString> layoutTexts_;
};
