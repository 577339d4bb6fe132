#pragma once

#include "common/LanguageTexts.h"

#include <QDialog>
#include <QIcon>
#include <QString>

#include <array>
#include <vector>

class CheckBox;
class ComboBox;
class Edit;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// One row of the picker's tree, in tree order from 0 (the root row "---").
struct PortPickerRow {
    int RowBoardKind = 0; // 0 for the root row
    int RowPortIndex = 0; // PortTable record number, from 1
    int RowBoardSlot = 0;
    int RowPortNumber = 0; // from 0
    int RowState = 0;      // 1 free (selectable)
    int RowIsPort = 0;
    QString RowBoardText; // the board's name on port rows, else empty
    QString RowCaption;   // the row's text
};

// The modal dialog in which the user picks the board port that one of a line's security-function
// assignments switches. It writes nothing into the image: the caller reads the results after it closed.
class TFormPortAusw : public QDialog {
public:
    // Images of the tree rows and the legend.
    enum Image { ImageFree = 2, ImageOccupied = 3, ImageConfigured = 4 };

    TFormPortAusw(QWidget* owner, int boardSlot, int portNumber, const QString& assignmentText,
                  const QString& headingText, const QString& functionText, int functionType, int line);

    void FillPortTree();

    void ButtonUebernClick();
    void ButtonDelPortClick();
    void ButtonAbbruchClick();
    void TreeViewL1Change();
    void TreeViewL1DblClick();
    void EditPortBezChange();
    // F1: the program's help; the request counts as handled.
    bool FormHelp();

    // Results.
    int SelectedRow() const;
    const std::vector<PortPickerRow>& Rows() const { return rows_; }
    int PreviousRow() const { return previousRow_; }
    QString PortName() const { return portName_; }
    int Area() const { return area_; }
    int Invert() const { return invert_; }
    // The image a row shows.
    int RowImage(int row) const;

    QTreeWidget* TreeViewL1 = nullptr;
    QLabel* LabelPortAusw = nullptr;
    QLabel* LabelBez = nullptr;
    Edit* EditPortBez = nullptr;
    QLabel* LabelBereich = nullptr;
    ComboBox* CoBoxBereich = nullptr;
    QLabel* LabelInvers = nullptr;
    CheckBox* CBoxInvers = nullptr;
    QPushButton* ButtonUebern = nullptr;
    QPushButton* ButtonDelPort = nullptr;
    QPushButton* ButtonAbbruch = nullptr;
    QLabel* ImageLedFrei = nullptr;
    QLabel* ImageLedBelegt = nullptr;
    QLabel* ImageLedKonfig = nullptr;
    QLabel* LabelPortFrei = nullptr;
    QLabel* LabelPortBelegt = nullptr;
    QLabel* LabelPortKonfig = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    void BuildLayout();
    void ReadTexts();
    void CollectOwnPorts();
    QString TreeText();
    void MarkRowStates();
    void SelectPreviousRow();
    int StateOfPort(int portIndex) const;
    void SetRowImage(int row, int image);
    void EnablePortControls(bool enable);
    QTreeWidgetItem* Item(int row) const;
    int RowOf(const QTreeWidgetItem* item) const;

    LanguageTexts texts_;
    int boardSlot_;
    int portNumber_;
    QString assignmentText_;
    int functionType_;
    int line_;
    QString strTreePort_;
    std::vector<int> ownPorts_; // PortTable record numbers
    std::vector<PortPickerRow> rows_;
    std::vector<QTreeWidgetItem*> items_;
    std::array<QIcon, 5> imageListLedTree_;
    int previousRow_ = 0;
    QString portName_;
    int area_ = 0;
    int invert_ = 0;
};
