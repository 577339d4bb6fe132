#pragma once

#include "model/ConfigImage.h"
#include "shell/PageFrame.h"

#include <array>

class CheckBox;
class ComboBox;
class Edit;
class QFrame;
class QLabel;
class QPushButton;

// The passwords page: ten passwords with their thirteen rights, the retry limit and the lock time.
// Rows show the passwords packed; a store writes them packed into records 0.. and empties the rest.
class TFrame_Passwort : public PageFrame {
public:
    static constexpr int RowCount = static_cast<int>(PasswordEntryCount);
    static constexpr int RightCount = static_cast<int>(PasswordRightCount);
    // What a row shows for a stored password other than the first one.
    static constexpr const char* HiddenPassword = "*****";

    explicit TFrame_Passwort(QWidget* owner);
    ~TFrame_Passwort() override;

    // Right 3 follows the option MaintenanceFunctions.
    void UpdateMaintenanceRight();
    // True when a row with a password has no right (the message is shown).
    bool CheckRights();

    void EditPassw1Change();
    void EditPassw2Change(int row);
    void Sp9Pwd1Click(int row);
    void ButtonPwdClick();
    void CoBoxRetrysChange();
    void CoBoxLocktimeChange();

    // Sp[k-1][n-1] is the box of right k in row n.
    std::array<std::array<CheckBox*, RowCount>, RightCount> Sp{};
    std::array<Edit*, RowCount> EditPassw{};
    std::array<QFrame*, RowCount> PanelPwd{};
    std::array<QLabel*, RightCount> LSp{};
    std::array<QLabel*, 6> LSpX{};
    QPushButton* ButtonPwd = nullptr;
    QLabel* LabelCnt = nullptr;
    ComboBox* CoBoxRetrys = nullptr;
    ComboBox* CoBoxLocktime = nullptr;
    QLabel* LabelPasswort = nullptr;
    QLabel* LabelPwd = nullptr;
    QLabel* LabelRetrys = nullptr;
    QLabel* LabelLockTime = nullptr;
    QFrame* PanelWartMsk = nullptr;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildControls();
    void BuildRow(int row);
    void BuildHeads();
    void ApplyTexts();
    void ApplyColumnRules();
    void ShowRowCount();
    void SetColumnVisible(int right, bool visible);
    void SetColumnEnabled(int right, bool enabled);
    bool RowHasRight(int row) const;
    bool Right4Allowed() const;
    QString DefaultPassword2() const;

    int visibleRows_ = 0;
    std::array<int, RowCount> loadedRecord_{}; // -1: the row was added, not loaded
    QString MsgNoTime;
};
