#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <vector>

class Edit;
class QLabel;
class QWidget;

// Helpers shared by the routine call frames.
namespace routine {

inline constexpr const char* NoTarget = "----------";
inline constexpr int HelpContextRoutine = 16;

// The number of a text, the fallback when it is none.
int NumberOf(const QString& text, int fallback = 0);

QLabel* AddLabel(QWidget* parent, const QString& name, int left, int top, int width,
                 const QString& text = {});

// A label of a frame's table: its name, the key of its text, its place.
struct LabelPlace {
    const char* Name;
    const char* Key;
    int Left;
    int Top;
    int Width;
};
// Creates the labels of the table, without texts.
void AddLabels(QWidget* parent, std::span<const LabelPlace> places);

// The line-number edit with its label and the hidden Kwz edit of a fault-call frame, in the row at
// `top`; digits only.
struct FaultCallNumberEdits {
    QLabel* LabelStoeRNb = nullptr;
    Edit* EditStoeRNb = nullptr;
    Edit* EditKwz3 = nullptr;
};
FaultCallNumberEdits AddFaultCallNumberEdits(QWidget* parent, int top);

// A target list: "----------" then target names; Numbers[i] is the target number of item i.
struct TargetChoices {
    QStringList Items{NoTarget};
    std::vector<std::int32_t> Numbers{0};

    void Add(const QString& name, std::int32_t number);
    bool HasTargets() const { return Items.size() > 1; }
    // The item of a stored target number, 0 when it is not listed.
    int ItemOf(std::int32_t number) const;
    std::int32_t NumberAt(int item) const;
};

} // namespace routine
