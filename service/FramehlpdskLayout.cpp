// The components of the service view: kind, name, parent, place, visibility, enabling and built-in
// caption, in the order they are created (later siblings lie in front).
#include "service/Framehlpdsk.h"
#include "service/LedPicture.h"

#include "service/SignalBar.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>

namespace {

// The kind selects the widget class in Create. Two kinds also change what BuildComponents does: a
// Tab is added as a page of its parent instead of being placed by coordinates, and a very thin
// Panel is drawn as a line. The using declaration makes the enumerators visible without a prefix,
// so they share one namespace with the flags and helpers below and must not collide with them. A
// new kind needs an enumerator here and a case in Create, because BuildComponents uses the created
// widget without a null test.
enum class Kind { Label, Image, Button, Check, Radio, Combo, Edit, RichEdit, Panel, Group, Pages, Tab, Bar };
using enum Kind;

// The flags are single bits, so a part can join them with |: Hidden | Opaque is 1 + 4 = 5, and
// BuildComponents masks out one bit per test. The next flag would have to be 16. Hidden has no
// effect on a Tab, whose visibility is left to its page control.
constexpr int Hidden = 1;
// In Qt a disabled widget disables its children as well, so this flag on a panel or group would
// lock everything inside it. The tables set it on single controls only: buttons, checks, radios,
// combos and one edit.
constexpr int Disabled = 2;
// Valid only for kinds whose widget derives from QFrame, because BuildComponents casts to QFrame
// and uses the result unchecked. The tables combine it with Hidden, so these panels start out of
// sight and cover their siblings only after being shown.
constexpr int Opaque = 4; // a panel that covers the console when shown
// Valid only for Label parts, since BuildComponents casts to QLabel without a check. It also moves
// the text to the top of the label.
constexpr int Wrapped = 8; // a label whose text wraps at word boundaries

// One component, or a numbered series (`first` to `last`, each `dx`, `dy` further on). A caption
// of "#" is the component's number.
struct Part {
    // Part is an aggregate that One, Img and Row fill by position, so the order of these fields is
    // part of their contract. Many neighbours are plain ints, which means a field inserted or
    // swapped here would shift values without a compile error unless the three helpers change with
    // it.
    Kind kind;
    // For a single part this is the complete name, for a series only the prefix. The finished name
    // is the key in components_, shared by all four tables, so it must be unique and is matched
    // letter by letter. LaberBerLi and LabelBerLi are two different series; giving both the same
    // spelling would make the numbers 1 to 15 clash.
    const char* name;
    // The complete name of a component that was created earlier, either further up in the same
    // table or in a table before it. An empty string selects the frame itself. The text is looked
    // up as it stands, so a member of a series would have to be named with its number.
    const char* parent;
    // Position relative to the parent's top left corner, then size; in a series this is the place
    // of the first member. Negative positions are passed on unchanged, so PanelDetailWeg with y
    // -12 begins above its parent's upper edge. For a Tab all four values are ignored, and for a
    // Panel a height of 1 or 2 also selects the line style.
    int x, y, w, h;
    // Zero means visible and enabled, with no special drawing.
    int flags = 0;
    // Null leaves the widget without any text from here, and SetCaption is not called. The text
    // "#" makes sense only in a series: a single part runs with the number -1 and would show that.
    const char* caption = nullptr;
    // A negative value marks a single part. Zero is a real start, as in ImageBer with its numbers
    // 0 to 15, so the test for a series has to be >= 0 and not > 0.
    int first = -1;
    // Inclusive, so 5 to 8 makes four components. A series whose last number is below its first
    // creates nothing.
    int last = -1;
    // The offset is counted in steps from the first member, not multiplied by the number.
    // ImageW2KWOD 1 to 4 starts at x 4 with dx 58 and so stands at 4, 62, 120 and 178; the
    // matching Kwod labels are listed singly, each 18 further right.
    int dx = 0;
    // Works like dx for rows: LabelPingAnt 3 to 9 starts at y 252 with dy 20, so number 9 is six
    // steps on, at 252 + 120 = 372.
    int dy = 0;
};

// Leaves first and last at -1 and both offsets at 0. BuildComponents then makes exactly one pass
// and uses the name without a number.
constexpr Part One(Kind kind, const char* name, const char* parent, int x, int y, int w, int h, int flags = 0,
                   const char* caption = nullptr) {
    return {kind, name, parent, x, y, w, h, flags, caption};
}
// Fixes the size at 16 by 16 and takes no caption. A text label beside such a picture usually
// starts 18 to the right, the picture's width plus a gap of 2: ImageLedOk is at x 4 and LabelOk at
// x 22. A series of pictures goes through Row and has to state the size itself.
constexpr Part Img(const char* name, const char* parent, int x, int y, int flags = 0) {
    return {Image, name, parent, x, y, 16, 16, flags};
}
// The number range comes before the parent, unlike the order in One. Row(Image, "ImageLedWeg", 1,
// 2, "GroupBoxSystem", 4, 166, 16, 16, 0, 20) gives ImageLedWeg1 at y 166 and ImageLedWeg2 at y
// 186. Parent, size, flags and caption apply to the whole series, so a member that differs needs
// its own entry, like ports 3 and 4, which sit in separate panels between the series 1 to 2 and 5
// to 8.
constexpr Part Row(Kind kind, const char* prefix, int first, int last, const char* parent, int x, int y,
                   int w, int h, int dx, int dy, int flags = 0, const char* caption = nullptr) {
    return {kind, prefix, parent, x, y, w, h, flags, caption, first, last, dx, dy};
}

// Frame, page control, line and port group boxes, history panel and tree legend.
constexpr Part Console[] = {
    One(Label, "LabelHlpDsk", "", 330, 8, 200, 16, Hidden),
    One(Label, "LabelDeviceType", "", 338, 290, 80, 16),
    One(Label, "LabelKunde", "", 338, 308, 80, 16),
    One(Label, "LabelKonfiguriert", "", 338, 344, 80, 16),
    One(Label, "LabelSerialNr", "", 338, 326, 80, 16, Hidden),
    One(Label, "LabelTime", "", 338, 362, 80, 16),
    One(Label, "LabelDeviceTypeWert", "", 420, 290, 140, 16),
    // Two rows for a customer name of 40 characters; the configuration note stays below them.
    One(Label, "LabelKundeWert", "", 420, 308, 140, 34, Wrapped),
    One(Label, "LabelKonfiguriertWert", "", 420, 344, 140, 16),
    One(Label, "LabelSerialNrWert", "", 420, 326, 140, 16, Hidden),
    One(Label, "LabelTimeWert", "", 420, 362, 116, 16),
    One(Label, "LabelPfeil", "", 538, 362, 22, 16, 0, "<--"),
    One(Label, "LabelAbschaltete", "", 338, 398, 150, 16, Hidden),
    One(Label, "LabelAbschalteteGer", "", 490, 398, 68, 16, Hidden, "Ger"),
    One(Label, "LabelDhcpNtpAdr", "", 338, 380, 222, 16),
    One(Label, "LabelWartungAktiv", "", 560, 8, 300, 16, Hidden, "WartungAktiv"),
    // The test and command buttons stack down from ButtonWartTest (LayoutTestButtons).
    One(Button, "ButtonWartTest", "", 506, 440, 110, 25, Disabled),
    One(Button, "ButtonAsInBTest", "", 506, 466, 110, 25, Disabled),
    One(Panel, "PanelGround", "", 740, 470, 150, 40, Hidden | Opaque),
    One(Button, "ButtonIPIntPara", "", 506, 570, 110, 25, Hidden),
    One(Button, "ButtonErstAuslDel", "", 506, 518, 110, 25, Hidden | Disabled),
    One(RichEdit, "RichEditHlpDsk", "", 6, 436, 494, 178),
    One(Button, "ButtonTrennen", "", 622, 492, 110, 25, Disabled),
    One(Button, "ButtonHistorie", "", 622, 440, 110, 25, Disabled),
    One(Button, "ButtonTerminal", "", 622, 466, 110, 25, Disabled),
    One(Button, "ButtonAbbruch", "", 622, 518, 110, 25, Disabled),
    One(Button, "ButtonIPPara", "", 506, 544, 110, 25, Hidden),
    One(Button, "ButtonDebug", "", 506, 492, 110, 25, Disabled),
    One(Check, "CheckBox1", "", 740, 440, 150, 20, Hidden),

    One(Pages, "PageControl1", "", 565, 30, 292, 401),
    One(Tab, "TabSheet1", "PageControl1", 0, 0, 0, 0),
    One(Group, "GroupBoxSystem", "TabSheet1", 0, 0, 282, 371),
    Img("ImageLedNetzSpg", "GroupBoxSystem", 4, 46),
    Img("ImageLedBattSpg", "GroupBoxSystem", 4, 66),
    Img("ImageLedClock", "GroupBoxSystem", 4, 86),
    Img("ImageLedAlWartes", "GroupBoxSystem", 4, 106),
    Img("ImageLedSmsWartes", "GroupBoxSystem", 4, 266, Hidden),
    Img("ImageLedWartung", "GroupBoxSystem", 4, 226, Hidden),
    One(Label, "LabelNetzSpg", "GroupBoxSystem", 22, 46, 150, 16),
    One(Label, "LabelBattSpg", "GroupBoxSystem", 22, 66, 150, 16),
    One(Label, "LabelClock", "GroupBoxSystem", 22, 86, 150, 16),
    One(Label, "LabelALWarte", "GroupBoxSystem", 22, 106, 98, 16),
    One(Label, "LabelSmsWartes", "GroupBoxSystem", 22, 266, 150, 16, Hidden),
    One(Label, "LabelWartung", "GroupBoxSystem", 22, 226, 150, 16, Hidden),
    Img("ImageLedOk", "GroupBoxSystem", 4, 18),
    One(Label, "LabelOk", "GroupBoxSystem", 22, 18, 46, 16),
    Img("ImageLedStoerung", "GroupBoxSystem", 70, 18),
    One(Label, "LabelStoerung", "GroupBoxSystem", 88, 18, 52, 16),
    Img("ImageLedInaktiv", "GroupBoxSystem", 142, 18),
    One(Label, "LabelInaktiv", "GroupBoxSystem", 160, 18, 46, 16),
    Img("ImageLedCfg", "GroupBoxSystem", 4, 246, Hidden),
    One(Label, "LabelCfg", "GroupBoxSystem", 22, 246, 150, 16, Hidden),
    Img("ImageLedVoiceWartes", "GroupBoxSystem", 4, 286, Hidden),
    One(Label, "LabelVoiceWartes", "GroupBoxSystem", 22, 286, 150, 16, Hidden),
    Img("ImageLedHw", "GroupBoxSystem", 4, 126),
    One(Label, "LabelHw", "GroupBoxSystem", 22, 126, 150, 16),
    Img("ImageStsVbCheck", "GroupBoxSystem", 4, 306, Hidden),
    One(Label, "LabelStsVbCheck", "GroupBoxSystem", 22, 306, 150, 16, Hidden),
    Img("ImageLEDAufbau", "GroupBoxSystem", 208, 18),
    One(Label, "LabelAufbau", "GroupBoxSystem", 226, 18, 52, 16),
    Img("ImageSaboAktiv", "GroupBoxSystem", 4, 146),
    One(Label, "LabelSaboaktiv", "GroupBoxSystem", 22, 146, 150, 16),
    Img("ImageSysGma", "GroupBoxSystem", 4, 326, Hidden),
    One(Label, "LabelSysGma", "GroupBoxSystem", 22, 326, 150, 16, Hidden),
    Img("ImageLEDALarmBox", "GroupBoxSystem", 4, 346, Hidden),
    One(Label, "LabelAlarmBox", "GroupBoxSystem", 22, 346, 150, 16, Hidden),
    Row(Image, "ImageLedWeg", 1, 2, "GroupBoxSystem", 4, 166, 16, 16, 0, 20),
    Row(Label, "LabelWeg", 1, 2, "GroupBoxSystem", 22, 166, 100, 16, 0, 20),
    Img("ImageRemoteCfg", "GroupBoxSystem", 4, 206),
    One(Label, "LabelRemoteCfg", "GroupBoxSystem", 22, 206, 254, 16),
    One(Button, "ButtonClockSet", "GroupBoxSystem", 176, 84, 100, 20, Disabled),
    One(Button, "ButtonNetzSpgStoer", "GroupBoxSystem", 176, 44, 100, 20, Hidden | Disabled),
    One(Button, "ButtonBattSpgStoer", "GroupBoxSystem", 176, 64, 100, 20, Hidden | Disabled),
    One(Button, "ButtonWart", "GroupBoxSystem", 176, 224, 100, 20, Hidden | Disabled),
    One(Panel, "Panel4", "GroupBoxSystem", 4, 38, 274, 2),
    One(Button, "ButtonSaboRueck", "GroupBoxSystem", 176, 144, 100, 20, Disabled),
    One(Button, "ButtonWarteSDel", "GroupBoxSystem", 202, 104, 76, 20, Disabled),
    One(Button, "ButtonWarteschl", "GroupBoxSystem", 124, 104, 76, 20, Disabled),
    One(Button, "ButtonIsdnStoer", "GroupBoxSystem", 124, 164, 76, 20, Hidden | Disabled),
    One(Button, "Button2WegStoer", "GroupBoxSystem", 124, 184, 76, 20, Hidden | Disabled),
    One(Button, "ButtonDetails1Weg", "GroupBoxSystem", 202, 164, 76, 20, Disabled),
    One(Button, "ButtonDetails2Weg", "GroupBoxSystem", 202, 184, 76, 20, Disabled),
    One(Button, "ButtonDetailsSystem", "GroupBoxSystem", 176, 124, 100, 20, Disabled),
    One(Panel, "PanelUmtsSig", "GroupBoxSystem", 3, 242, 276, 60, Hidden),
    One(Bar, "PanelUmtsGreen", "PanelUmtsSig", 4, 22, 150, 14),
    One(Bar, "PanelUmtsYellow", "PanelUmtsSig", 4, 22, 60, 14),
    One(Bar, "PanelUmtsRed", "PanelUmtsSig", 4, 22, 30, 14),
    One(Label, "LabelUmtsSig", "PanelUmtsSig", 4, 4, 100, 16),
    One(Label, "LabelUmtsSts", "PanelUmtsSig", 108, 4, 164, 16),
    One(Label, "LUmts_dBm", "PanelUmtsSig", 158, 21, 30, 16, 0, "-113"),
    One(Label, "Label21", "PanelUmtsSig", 190, 21, 26, 16, 0, "dBm"),
    One(Label, "LabelUmtsProv", "PanelUmtsSig", 4, 40, 150, 16),
    One(Label, "LabelUmtsInProz", "PanelUmtsSig", 218, 21, 54, 16, 0, "Label%"),
    One(Button, "ButtonUmtsSigTest", "PanelUmtsSig", 158, 38, 114, 20, 0, "Abfragen (Signal)"),
    One(Panel, "PanelGsmSig", "GroupBoxSystem", 3, 306, 276, 60, Hidden),
    One(Bar, "PanelGreen", "PanelGsmSig", 4, 22, 150, 14),
    One(Bar, "PanelYellow", "PanelGsmSig", 4, 22, 60, 14),
    One(Bar, "PanelRed", "PanelGsmSig", 4, 22, 30, 14),
    One(Label, "LabelGsmSig", "PanelGsmSig", 4, 4, 100, 16),
    One(Label, "LabelSts", "PanelGsmSig", 108, 4, 164, 16),
    One(Label, "L_dBm", "PanelGsmSig", 158, 21, 30, 16, 0, "-113"),
    One(Label, "Label17", "PanelGsmSig", 190, 21, 26, 16, 0, "dBm"),
    One(Label, "LabelProv", "PanelGsmSig", 4, 40, 150, 16),
    One(Label, "LabelinProz", "PanelGsmSig", 218, 21, 54, 16, 0, "Label%"),
    One(Button, "ButtonSigTest", "PanelGsmSig", 158, 38, 114, 20),

    One(Tab, "TabSheet2", "PageControl1", 0, 0, 0, 0),
    One(Group, "GroupBoxBereich", "TabSheet2", 0, 0, 282, 372),
    Row(Image, "ImageBer", 0, 15, "GroupBoxBereich", 34, 44, 16, 16, 0, 19),
    One(Label, "LabelZwScharf", "GroupBoxBereich", 4, 352, 274, 16),
    Img("ImageLEDScharf", "GroupBoxBereich", 4, 18),
    One(Label, "LabelScharf", "GroupBoxBereich", 22, 18, 68, 16),
    Img("ImageLEDUnscharf", "GroupBoxBereich", 92, 18),
    One(Label, "LabelUnscharf", "GroupBoxBereich", 110, 18, 68, 16),
    Img("ImageSBereit", "GroupBoxBereich", 180, 18),
    One(Label, "LabelSBereit", "GroupBoxBereich", 198, 18, 80, 16),
    Row(Label, "LabelBerLi", 0, 15, "GroupBoxBereich", 54, 44, 70, 16, 0, 19, Hidden, "---"),
    Row(Label, "LabelGerAdr", 0, 15, "GroupBoxBereich", 126, 44, 80, 16, 0, 19, Hidden, "---"),
    Row(Button, "ButtonBer", 0, 15, "GroupBoxBereich", 4, 43, 26, 18, 0, 19, 0, "#"),
    One(Panel, "Panel9", "GroupBoxBereich", 4, 38, 274, 2),
    Row(Button, "ButBlockAufh", 0, 15, "GroupBoxBereich", 208, 43, 70, 18, 0, 19),

    One(Group, "GroupBoxPorts", "", 334, 40, 225, 240),
    Row(Image, "ImageLEDPort", 1, 2, "GroupBoxPorts", 38, 39, 16, 16, 0, 20),
    Row(Label, "LabelPortTxt", 1, 2, "GroupBoxPorts", 82, 40, 138, 16, 0, 20),
    One(Label, "LabelChange", "GroupBoxPorts", 4, 18, 42, 16),
    Img("ImageLedOffen", "GroupBoxPorts", 48, 18),
    One(Label, "LabelOffen", "GroupBoxPorts", 66, 18, 34, 16),
    Img("ImageLedGeschlossen", "GroupBoxPorts", 102, 18),
    One(Label, "LabelGeschlossen", "GroupBoxPorts", 120, 18, 40, 16),
    Img("ImageLedInaktiv1", "GroupBoxPorts", 162, 18),
    One(Label, "LabelInaktiv1", "GroupBoxPorts", 180, 18, 42, 16),
    Row(Label, "LabelPortInv", 1, 2, "GroupBoxPorts", 56, 40, 24, 16, 0, 20, Hidden),
    Row(Button, "ButtonPort", 1, 2, "GroupBoxPorts", 4, 38, 30, 19, 0, 20, Disabled, "#"),
    One(Panel, "Panel3", "GroupBoxPorts", 4, 36, 217, 1),
    One(Panel, "PanelPortLed5_8", "GroupBoxPorts", 2, 118, 221, 82, Hidden),
    Row(Image, "ImageLEDPort", 5, 8, "PanelPortLed5_8", 36, 1, 16, 16, 0, 20),
    Row(Label, "LabelPortTxt", 5, 8, "PanelPortLed5_8", 80, 2, 138, 16, 0, 20),
    Row(Label, "LabelPortInv", 5, 8, "PanelPortLed5_8", 54, 2, 24, 16, 0, 20, Hidden),
    Row(Button, "ButtonPort", 5, 8, "PanelPortLed5_8", 2, 0, 30, 19, 0, 20, Disabled, "#"),
    One(Panel, "PanelPortLed4", "GroupBoxPorts", 2, 98, 221, 21, Hidden),
    Img("ImageLEDPort4", "PanelPortLed4", 36, 2),
    One(Label, "LabelPortTxt4", "PanelPortLed4", 80, 3, 138, 16),
    One(Label, "LabelPortInv4", "PanelPortLed4", 54, 3, 24, 16, Hidden),
    One(Button, "ButtonPort4", "PanelPortLed4", 2, 1, 30, 19, Disabled, "4"),
    One(Panel, "PanelPortLed3", "GroupBoxPorts", 2, 77, 221, 22, Hidden),
    Img("ImageLEDPort3", "PanelPortLed3", 36, 2),
    One(Label, "LabelPortTxt3", "PanelPortLed3", 80, 3, 138, 16),
    One(Label, "LabelPortInv3", "PanelPortLed3", 54, 3, 24, 16, Hidden),
    One(Button, "ButtonPort3", "PanelPortLed3", 2, 1, 30, 19, Disabled, "3"),
    One(Panel, "PanelPort9_10", "GroupBoxPorts", 2, 198, 220, 38, Hidden),
    Row(Label, "LabelPortTxt", 9, 10, "PanelPort9_10", 80, 2, 138, 16, 0, 19),
    Row(Image, "ImageLEDPort", 9, 10, "PanelPort9_10", 36, 1, 16, 16, 0, 19),
    Row(Label, "LabelPortInv", 9, 10, "PanelPort9_10", 54, 2, 24, 16, 0, 19, Hidden),
    Row(Button, "ButtonPort", 9, 10, "PanelPort9_10", 2, 0, 30, 18, 0, 19, Hidden | Disabled, "#"),

    One(Panel, "PanelHistButton", "", 506, 482, 216, 120, Hidden | Opaque),
    One(Label, "LabelHistAktion", "PanelHistButton", 4, 2, 186, 16, 0, "LabelHistAktion"),
    One(Button, "ButtonHistServ", "PanelHistButton", 110, 79, 102, 20, Hidden),
    One(Button, "ButtonHistSystem", "PanelHistButton", 4, 19, 102, 20),
    One(Button, "ButtonHistErstaus", "PanelHistButton", 110, 19, 102, 20),
    One(Button, "ButtonHistPort", "PanelHistButton", 4, 99, 102, 20, Hidden),
    One(Button, "ButtonHistWaySts", "PanelHistButton", 4, 39, 102, 20),
    One(Button, "ButtonClose", "PanelHistButton", 192, 1, 22, 18, 0, "X"),
    One(Button, "ButtonHistAll", "PanelHistButton", 110, 39, 102, 20),
    One(Button, "ButtonHistEventAll", "PanelHistButton", 4, 59, 102, 20),
    One(Button, "ButtonHistError", "PanelHistButton", 110, 99, 102, 20, Hidden),
    One(Button, "ButtonHistEventLine", "PanelHistButton", 110, 59, 102, 20),
    One(Button, "ButtonEreignisSp", "PanelHistButton", 4, 79, 102, 20),
    One(Button, "ButtonAsKey", "PanelHistButton", 110, 79, 102, 20, Hidden),

    One(Group, "GroupBoxLine", "", 6, 40, 322, 390),
    Row(Image, "ImageLEDLine", 1, 2, "GroupBoxLine", 62, 38, 16, 16, 0, 20),
    Row(Label, "LabelLineTxt", 1, 2, "GroupBoxLine", 108, 39, 208, 16, 0, 20),
    Img("ImageLedRuhe", "GroupBoxLine", 4, 366),
    One(Label, "LabelRuhe", "GroupBoxLine", 22, 366, 56, 16),
    Img("ImageLedAusgeloest", "GroupBoxLine", 80, 366),
    One(Label, "Labelausgel", "GroupBoxLine", 98, 366, 60, 16),
    One(Label, "LabelBlocken", "GroupBoxLine", 4, 18, 60, 16),
    Row(Label, "Label", 1, 2, "GroupBoxLine", 42, 39, 18, 16, 0, 20, 0, "#"),
    One(Label, "LabelLedLineTrouble", "GroupBoxLine", 178, 366, 60, 16),
    Img("ImageLedLineTrouble", "GroupBoxLine", 160, 366),
    Row(Label, "LaberBerLi", 1, 2, "GroupBoxLine", 82, 39, 24, 16, 0, 20, Hidden, "Ber"),
    One(Label, "LabelBerH", "GroupBoxLine", 82, 18, 26, 16, Hidden),
    One(Label, "Labelgeblockt", "GroupBoxLine", 108, 18, 70, 16, Hidden),
    Img("ImageLedInaktiv2", "GroupBoxLine", 240, 366),
    One(Label, "LabelInaktiv2", "GroupBoxLine", 258, 366, 60, 16),
    One(Button, "ButtonSim", "GroupBoxLine", 228, 80, 88, 22, Hidden),
    One(Panel, "Panel2", "GroupBoxLine", 4, 362, 314, 1),
    Row(Button, "ButtonVirt", 1, 2, "GroupBoxLine", 190, 14, 60, 20, 64, 0, Hidden, "#"),
    One(Button, "ButtonZAJUpload", "GroupBoxLine", 108, 110, 208, 22, Hidden),
    One(Panel, "PanelLineLed2_8", "GroupBoxLine", 2, 75, 290, 122, Hidden),
    Row(Image, "ImageLEDLine", 3, 8, "PanelLineLed2_8", 60, 1, 16, 16, 0, 20),
    Row(Label, "LabelLineTxt", 3, 8, "PanelLineLed2_8", 106, 2, 182, 16, 0, 20),
    Row(Label, "Label", 3, 8, "PanelLineLed2_8", 40, 2, 18, 16, 0, 20, 0, "#"),
    Row(Label, "LaberBerLi", 3, 8, "PanelLineLed2_8", 80, 2, 24, 16, 0, 20, Hidden, "Ber"),
    One(Panel, "PanelLineBu3_8", "PanelLineLed2_8", 1, 0, 38, 120, Hidden),
    Row(Button, "ButtonBL", 3, 8, "PanelLineBu3_8", 0, 0, 35, 19, 0, 20, Hidden | Disabled, "#"),
    One(Panel, "PanelLineLed9_15", "GroupBoxLine", 3, 199, 290, 143, Hidden),
    Row(Image, "ImageLEDLine", 9, 15, "PanelLineLed9_15", 59, 3, 16, 16, 0, 20),
    Row(Label, "LabelLineTxt", 9, 15, "PanelLineLed9_15", 105, 4, 182, 16, 0, 20),
    Row(Label, "Label", 9, 15, "PanelLineLed9_15", 39, 4, 18, 16, 0, 20, 0, "#"),
    Row(Label, "LaberBerLi", 9, 15, "PanelLineLed9_15", 79, 4, 24, 16, 0, 20, Hidden, "Ber"),
    One(Panel, "PanelLineBu9_15", "PanelLineLed9_15", 3, 2, 35, 137, Hidden),
    Row(Button, "ButtonBL", 9, 15, "PanelLineBu9_15", 0, 0, 35, 19, 0, 20, Hidden | Disabled, "#"),
    One(Panel, "PanelLineLed16", "GroupBoxLine", 2, 340, 290, 21, Hidden),
    One(Label, "LabelLineTxt16", "PanelLineLed16", 106, 3, 182, 16),
    Img("ImageLEDLine16", "PanelLineLed16", 60, 2),
    One(Label, "Label16", "PanelLineLed16", 40, 3, 18, 16, 0, "16"),
    One(Label, "LaberBerLi16", "PanelLineLed16", 80, 3, 24, 16, Hidden, "Ber"),
    One(Button, "ButtonBL16", "PanelLineLed16", 2, 1, 35, 19, Hidden | Disabled, "16"),
    One(Panel, "PanelLineBu1_2", "GroupBoxLine", 4, 37, 37, 40, Hidden),
    Row(Button, "ButtonBL", 1, 2, "PanelLineBu1_2", 0, 0, 35, 19, 0, 20, Hidden | Disabled, "#"),

    One(Panel, "Panel1", "", 18, 6, 300, 19),
    Img("ImageTreeOK", "Panel1", 0, 1),
    One(Label, "LabelTreeOK", "Panel1", 18, 2, 20, 16),
    Img("ImageTreeStoe", "Panel1", 40, 1),
    One(Label, "LabelTreeStoe", "Panel1", 58, 2, 42, 16),
    Img("ImageTreeInaktiv", "Panel1", 102, 1),
    One(Label, "LabelTreeInaktiv", "Panel1", 120, 2, 36, 16),
    Img("ImageTreeAusge", "Panel1", 158, 1),
    One(Label, "LabelTreeAusge", "Panel1", 176, 2, 48, 16),
    Img("ImageLedSim", "Panel1", 226, 1),
    One(Label, "LabelSim", "Panel1", 244, 2, 54, 16),
};

// The path detail panel with its IP parameter panels.
constexpr Part PathDetails[] = {
    One(Panel, "PanelDetailWeg", "", 226, -12, 278, 582, Hidden | Opaque),
    Img("ImageOKWeg", "PanelDetailWeg", 4, 4),
    One(Label, "LabelOkWeg", "PanelDetailWeg", 22, 4, 42, 16),
    Img("ImageGestoertWeg", "PanelDetailWeg", 66, 4),
    One(Label, "LabelGestoertWeg", "PanelDetailWeg", 84, 4, 54, 16),
    Img("ImageInaktivWeg", "PanelDetailWeg", 140, 4),
    One(Label, "LabelInaktivWeg", "PanelDetailWeg", 158, 4, 46, 16),
    Img("ImageAufbauWeg", "PanelDetailWeg", 206, 4),
    One(Label, "LabelAufbauWeg", "PanelDetailWeg", 224, 4, 52, 16),
    Img("ImageLedKey", "PanelDetailWeg", 4, 212, Hidden),
    One(Label, "LabelKey", "PanelDetailWeg", 22, 212, 94, 16, Hidden),
    One(Panel, "Panel11", "PanelDetailWeg", 3, 24, 272, 2),
    One(Button, "ButtonBack", "PanelDetailWeg", 200, 208, 72, 22),
    One(Button, "ButtonModemInfos", "PanelDetailWeg", 118, 208, 78, 22, Hidden | Disabled),
    One(Panel, "Panel2Weg", "PanelDetailWeg", 3, 120, 240, 86),
    Img("ImageLed2Weg", "Panel2Weg", 4, 4, Hidden),
    One(Label, "Label2Weg", "Panel2Weg", 22, 4, 214, 16, Hidden),
    Img("ImageLedState1", "Panel2Weg", 4, 24, Hidden),
    One(Label, "LabelVbStoer1", "Panel2Weg", 22, 24, 214, 16, Hidden),
    Row(Image, "ImageW2KWOD", 1, 4, "Panel2Weg", 4, 46, 16, 16, 58, 0, Hidden),
    One(Label, "LabelKwod1Weg2", "Panel2Weg", 22, 46, 38, 16, Hidden, "Kwod"),
    One(Label, "LabelKwod2Weg2", "Panel2Weg", 80, 46, 38, 16, Hidden, "Kwod"),
    One(Label, "LabelKwod3Weg2", "Panel2Weg", 138, 46, 38, 16, Hidden, "Kwod"),
    One(Label, "LabelKwod4Weg2", "Panel2Weg", 196, 46, 38, 16, Hidden, "Kwod"),
    One(Panel, "PanelIPPara", "PanelDetailWeg", 22, 234, 229, 172),
    // Rows: the link state on the title row, the DHCP legend, the addresses, the MAC last (the
    // status display moves the MAC row and sets the height by the address).
    One(Label, "LabelIpSubTxt", "PanelIPPara", 22, 52, 70, 16),
    One(Label, "LabelIpSub", "PanelIPPara", 94, 52, 130, 16),
    One(Label, "LabelIpGate1Txt", "PanelIPPara", 22, 68, 70, 16),
    One(Label, "LabelIpGate1", "PanelIPPara", 94, 68, 130, 16),
    One(Label, "LabelIpGate2Txt", "PanelIPPara", 22, 148, 70, 16, Hidden),
    One(Label, "LabelIpGate2", "PanelIPPara", 94, 148, 130, 16, Hidden),
    One(Label, "LabelIpDns1Txt", "PanelIPPara", 22, 100, 70, 16),
    Row(Label, "LabelIpDns", 1, 2, "PanelIPPara", 94, 100, 130, 16, 0, 16),
    One(Label, "LabelIpDns2Txt", "PanelIPPara", 22, 116, 70, 16),
    One(Label, "LabelIpNtp", "PanelIPPara", 94, 84, 130, 16),
    One(Label, "LabelIpNtpTxt", "PanelIPPara", 22, 84, 70, 16),
    One(Label, "LabelIpMac", "PanelIPPara", 94, 132, 130, 16),
    One(Label, "LabelIPMacTxt", "PanelIPPara", 22, 132, 70, 16),
    Img("ImageSub", "PanelIPPara", 4, 52),
    One(Label, "LabelLinkUp", "PanelIPPara", 126, 2, 100, 16),
    Img("ImageGate1", "PanelIPPara", 4, 68),
    Img("ImageGate2", "PanelIPPara", 4, 148, Hidden),
    Img("ImageNtp", "PanelIPPara", 4, 84),
    Row(Image, "ImageDns", 1, 2, "PanelIPPara", 4, 100, 16, 16, 0, 16),
    One(Label, "LabelIPTxt", "PanelIPPara", 22, 36, 70, 16),
    Img("ImageIP", "PanelIPPara", 4, 36),
    One(Label, "LabelIpAdr", "PanelIPPara", 94, 36, 130, 16),
    One(Label, "LabelMitDhcp", "PanelIPPara", 104, 20, 50, 16),
    Img("ImageMitDhcp", "PanelIPPara", 86, 20),
    One(Label, "LabelOhneDhcp", "PanelIPPara", 174, 20, 52, 16),
    Img("ImageOhneDhcp", "PanelIPPara", 156, 20),
    Img("ImageLinkUp", "PanelIPPara", 108, 2, Hidden),
    One(Label, "LabelWayDetails1", "PanelIPPara", 4, 2, 120, 16),
    One(Button, "ButtonIpParaClose", "PanelIPPara", 205, 1, 22, 18, Hidden, "X"),
    One(Panel, "Panel8", "PanelIPPara", 4, 18, 221, 1),
    One(Panel, "PanelIpIntPara", "PanelDetailWeg", 22, 412, 229, 130),
    One(Label, "LabelIntSub", "PanelIpIntPara", 22, 36, 70, 16),
    One(Label, "LIntSub", "PanelIpIntPara", 94, 36, 130, 16),
    One(Label, "Label28", "PanelIpIntPara", 22, 68, 70, 16, Hidden, "LabelGate2"),
    One(Label, "Label30", "PanelIpIntPara", 94, 68, 130, 16, Hidden),
    One(Label, "LIntMac", "PanelIpIntPara", 94, 84, 130, 16),
    One(Label, "LabelIntMac", "PanelIpIntPara", 22, 84, 70, 16),
    One(Label, "LabelIntLink", "PanelIpIntPara", 22, 110, 62, 16),
    Img("Image5", "PanelIpIntPara", 4, 110),
    One(Label, "LabelIntIP", "PanelIpIntPara", 22, 20, 70, 16),
    One(Label, "LIntIp", "PanelIpIntPara", 94, 20, 130, 16),
    One(Label, "LableIntGate", "PanelIpIntPara", 22, 52, 70, 16),
    One(Label, "LIntGate", "PanelIpIntPara", 94, 52, 130, 16),
    Img("ImageMitDhcp2", "PanelIpIntPara", 86, 110),
    One(Label, "LabelMitDhcp2", "PanelIpIntPara", 104, 110, 50, 16),
    Img("ImageOhneDhcp2", "PanelIpIntPara", 156, 110),
    One(Label, "LabelOhneDhcp2", "PanelIpIntPara", 174, 110, 52, 16),
    Img("ImageIP2", "PanelIpIntPara", 4, 20),
    Img("ImageSub2", "PanelIpIntPara", 4, 36),
    Img("ImageGate5", "PanelIpIntPara", 4, 52),
    One(Label, "LabelWayDetails2", "PanelIpIntPara", 4, 2, 200, 16),
    One(Button, "Button18", "PanelIpIntPara", 205, 1, 22, 18, Hidden, "X"),
    One(Panel, "Panel10", "PanelIpIntPara", 4, 18, 221, 1),
    One(Panel, "Panel1Weg", "PanelDetailWeg", 3, 32, 240, 86),
    Img("ImageLedISDN", "Panel1Weg", 4, 4),
    One(Label, "LabelISDN", "Panel1Weg", 22, 4, 214, 16),
    Img("ImageLedState", "Panel1Weg", 4, 24, Hidden),
    One(Label, "LabelVbStoer", "Panel1Weg", 22, 24, 214, 16, Hidden),
    Row(Image, "ImageW1KWOD", 1, 4, "Panel1Weg", 4, 46, 16, 16, 58, 0, Hidden),
    One(Label, "LabelKwod1Weg1", "Panel1Weg", 22, 46, 38, 16, Hidden, "Kwod"),
    One(Label, "LabelKwod2Weg1", "Panel1Weg", 80, 46, 38, 16, Hidden, "Kwod"),
    One(Label, "LabelKwod4Weg1", "Panel1Weg", 196, 46, 38, 16, Hidden, "Kwod"),
    One(Label, "LabelKwod3Weg1", "Panel1Weg", 138, 46, 38, 16, Hidden, "Kwod"),
};

// The commissioning panel.
constexpr Part Commissioning[] = {
    One(Panel, "PanelInbetrieb", "", -735, 303, 873, 590, Hidden | Opaque),
    One(Label, "LabelInbetrieb", "PanelInbetrieb", 10, 10, 380, 20),
    Row(Image, "ImageRout", 1, 4, "PanelInbetrieb", 350, 202, 16, 16, 20, 0),
    Row(Image, "ImageWeg1Idx", 1, 2, "PanelInbetrieb", 350, 242, 16, 16, 20, 0),
    Row(Image, "ImageWeg2Idx", 1, 2, "PanelInbetrieb", 350, 262, 16, 16, 20, 0),
    Row(Image, "ImageNetzIdx", 1, 2, "PanelInbetrieb", 350, 282, 16, 16, 20, 0),
    Row(Image, "ImageBattIdx", 1, 2, "PanelInbetrieb", 350, 302, 16, 16, 20, 0),
    Row(Image, "ImageInbZ1Nr", 1, 4, "PanelInbetrieb", 62, 442, 16, 16, 80, 0),
    One(Label, "LabelInbTest", "PanelInbetrieb", 10, 180, 180, 16),
    Row(Label, "Label", 38, 41, "PanelInbetrieb", 350, 184, 18, 16, 20, 0, 0, "#"),
    One(Label, "LabelInBNr", "PanelInbetrieb", 200, 180, 100, 16),
    One(Label, "LabelInbSts", "PanelInbetrieb", 350, 164, 120, 16),
    Img("ImageZum", "PanelInbetrieb", 350, 322, Hidden),
    Img("ImageTestOk", "PanelInbetrieb", 120, 500),
    One(Label, "LabelTestOk", "PanelInbetrieb", 140, 500, 300, 16),
    Img("ImageLedKey1", "PanelInbetrieb", 350, 342, Hidden),
    One(Label, "LabelKey1", "PanelInbetrieb", 372, 342, 200, 16, Hidden),
    Img("ImageLEDKeyAvail", "PanelInbetrieb", 350, 362, Hidden),
    One(Label, "LabelKeyAvail", "PanelInbetrieb", 372, 362, 200, 16, Hidden),
    One(Label, "LabelZustand", "PanelInbetrieb", 10, 500, 100, 16),
    One(Label, "LabelInbStsZ", "PanelInbetrieb", 200, 470, 150, 16),
    One(Label, "LabelVbTestZiele", "PanelInbetrieb", 10, 390, 300, 16),
    One(Label, "LabelInbZiele", "PanelInbetrieb", 10, 470, 180, 16),
    One(Button, "ButtonInBEnde", "PanelInbetrieb", 130, 550, 110, 25, Disabled),
    One(Button, "ButtonInBStart", "PanelInbetrieb", 10, 550, 110, 25),
    One(Check, "ChBoxRoutine", "PanelInbetrieb", 10, 200, 300, 20),
    Row(Check, "ChBoxWeg", 1, 2, "PanelInbetrieb", 10, 240, 118, 20, 0, 20),
    One(Check, "ChBoxNetz", "PanelInbetrieb", 10, 280, 118, 20),
    One(Check, "ChBoxBatt", "PanelInbetrieb", 10, 300, 118, 20),
    One(Combo, "CBoxInbZiel1", "PanelInbetrieb", 10, 410, 200, 22, Disabled),
    One(Check, "ChBoxInBZiele", "PanelInbetrieb", 220, 410, 180, 20, Disabled),
    Row(Check, "CBoxInbZ1R", 1, 4, "PanelInbetrieb", 10, 440, 50, 20, 80, 0, Disabled),
    One(Button, "ButtonInbAbb", "PanelInbetrieb", 250, 550, 110, 25),
    One(Check, "ChBoxZum", "PanelInbetrieb", 10, 320, 300, 20, Hidden),
    Row(Button, "Button", 0, 7, "PanelInbetrieb", 320, 200, 20, 20, 0, 20, Hidden),
    One(Button, "Button16", "PanelInbetrieb", 320, 360, 20, 20, Hidden),
    One(Button, "ButtonASKeyChange", "PanelInbetrieb", 600, 338, 140, 25, Hidden | Disabled),
    One(Button, "ButtonInbAlle", "PanelInbetrieb", 370, 550, 80, 25, 0, "Alle"),
    One(Check, "ChBoxInBAlleZiele", "PanelInbetrieb", 410, 410, 180, 20, Disabled),
    One(Button, "ButtonSysCheck", "PanelInbetrieb", 460, 550, 140, 25),
    One(Check, "ChBoxKey", "PanelInbetrieb", 10, 340, 300, 20, Hidden),
    One(Panel, "Panel7", "PanelInbetrieb", 401, 10, 320, 57),
    Img("ImageInbaktiv", "Panel7", 4, 6),
    One(Label, "LabelInbAktiv", "Panel7", 22, 6, 80, 16),
    Img("ImageInbOk", "Panel7", 106, 6),
    One(Label, "LabelInbOk", "Panel7", 124, 6, 80, 16),
    Img("ImageInbNotAvail", "Panel7", 208, 6),
    One(Label, "LabelInbNotAvail", "Panel7", 226, 6, 92, 16),
    Img("ImageInbError", "Panel7", 4, 32),
    One(Label, "LabelInbError", "Panel7", 22, 32, 80, 16),
    Img("ImageSysCheckDefault1", "Panel7", 106, 32),
    One(Label, "LabelNotdone", "Panel7", 124, 32, 120, 16),
    One(Group, "GroupBox1", "PanelInbetrieb", 129, 237, 209, 24, Hidden),
    One(Radio, "RButtonWeg1OK", "GroupBox1", 2, 2, 40, 20, Hidden, "Ok"),
    One(Radio, "RButtonWeg1Sto", "GroupBox1", 44, 2, 70, 20, Disabled, "St\u00f6rung"),
    One(Radio, "RButtonWeg1Akt", "GroupBox1", 116, 2, 92, 20, Disabled, "Aktueller Zust."),
    One(Group, "GroupBox2", "PanelInbetrieb", 129, 257, 209, 24, Hidden),
    One(Radio, "RButtonWeg2OK", "GroupBox2", 2, 2, 40, 20, Hidden, "Ok"),
    One(Radio, "RButtonWeg2Sto", "GroupBox2", 44, 2, 70, 20, Disabled, "St\u00f6rung"),
    One(Radio, "RButtonWeg2Akt", "GroupBox2", 116, 2, 92, 20, Disabled, "Aktueller Zust."),
    One(Group, "GroupBox3", "PanelInbetrieb", 129, 297, 209, 24, Hidden),
    One(Radio, "RButtonBattOK", "GroupBox3", 2, 2, 40, 20, Hidden, "Ok"),
    One(Radio, "RButtonBattSto", "GroupBox3", 44, 2, 70, 20, Disabled, "St\u00f6rung"),
    One(Radio, "RButtonBattAkt", "GroupBox3", 116, 2, 92, 20, Disabled, "Aktueller Zust."),
    One(Group, "GroupBox4", "PanelInbetrieb", 129, 277, 209, 24, Hidden),
    One(Radio, "RButtonNetzOK", "GroupBox4", 2, 2, 40, 20, Hidden, "Ok"),
    One(Radio, "RButtonNetzSto", "GroupBox4", 44, 2, 70, 20, Disabled, "St\u00f6rung"),
    One(Radio, "RButtonNetzAkt", "GroupBox4", 116, 2, 92, 20, Disabled, "Aktueller Zust."),
};

// The system check panel.
constexpr Part SystemCheck[] = {
    One(Panel, "PanelSysCheck", "", -686, 243, 873, 590, Hidden | Opaque),
    One(Label, "LabelSysCheck", "PanelSysCheck", 10, 10, 380, 20),
    Img("ImageIpLink", "PanelSysCheck", 520, 232),
    Img("ImageIpDhcp", "PanelSysCheck", 520, 252),
    Img("ImageIpPingArd", "PanelSysCheck", 520, 352),
    Img("ImageIpKonf", "PanelSysCheck", 520, 272),
    Img("ImageIpGateWay", "PanelSysCheck", 520, 292),
    Img("ImageIpDns", "PanelSysCheck", 520, 312),
    Img("ImageIpNTP", "PanelSysCheck", 520, 332),
    Row(Image, "ImageZiel1R", 1, 4, "PanelSysCheck", 62, 470, 16, 16, 70, 0),
    One(Label, "LabelIPTest", "PanelSysCheck", 300, 210, 200, 16),
    Row(Label, "Label", 22, 25, "PanelSysCheck", 62, 450, 18, 16, 70, 0, 0, "#"),
    One(Label, "LabelAdrPingen", "PanelSysCheck", 300, 376, 120, 16),
    One(Label, "LabelPingAnt1", "PanelSysCheck", 540, 232, 150, 16),
    Row(Label, "LabelPingAnt", 3, 9, "PanelSysCheck", 540, 252, 150, 16, 0, 20),
    One(Label, "LabelSysSts", "PanelSysCheck", 520, 210, 120, 16),
    One(Label, "LPingManu", "PanelSysCheck", 640, 398, 220, 16),
    One(Label, "LPingGateway", "PanelSysCheck", 700, 292, 160, 16),
    One(Label, "LPingDns", "PanelSysCheck", 700, 312, 160, 16),
    One(Label, "LPingNtp", "PanelSysCheck", 700, 332, 160, 16),
    One(Label, "Label29", "PanelSysCheck", 300, 420, 120, 16),
    Row(Label, "LPingR", 1, 4, "PanelSysCheck", 10, 490, 66, 16, 70, 0),
    One(Label, "LabelZiele", "PanelSysCheck", 10, 380, 180, 16),
    One(Label, "LabelStsZ", "PanelSysCheck", 200, 380, 90, 16),
    One(Label, "LabelLinkUp1", "PanelSysCheck", 300, 440, 60, 16, Hidden, "Link"),
    Img("ImageLinkUp1", "PanelSysCheck", 362, 440, Hidden),
    One(Label, "Label2Weg1", "PanelSysCheck", 400, 440, 60, 16, 0, "2Weg"),
    Img("ImageLed2Weg1", "PanelSysCheck", 462, 440),
    One(Label, "LabelPingLen", "PanelSysCheck", 540, 420, 120, 16),
    One(Check, "ChBoxIpAdrKonf", "PanelSysCheck", 300, 270, 210, 20),
    One(Edit, "Edit4", "PanelSysCheck", 300, 470, 160, 22, Disabled),
    One(Button, "ButtonTestEnde", "PanelSysCheck", 130, 550, 110, 25, Disabled),
    One(Button, "ButtonTestStart", "PanelSysCheck", 10, 550, 110, 25),
    One(Check, "ChBoxIpLink", "PanelSysCheck", 300, 230, 210, 20),
    One(Check, "ChBoxIpDhcp", "PanelSysCheck", 300, 250, 210, 20),
    One(Check, "ChBoxIpGateWay", "PanelSysCheck", 300, 290, 210, 20),
    One(Check, "ChBoxIpDns", "PanelSysCheck", 300, 310, 210, 20),
    One(Check, "ChBoxIpNtp", "PanelSysCheck", 300, 330, 210, 20),
    One(Check, "ChBoxIpPingArd", "PanelSysCheck", 300, 350, 210, 20),
    One(Combo, "CBoxZiel1", "PanelSysCheck", 10, 400, 180, 22, Disabled),
    One(Check, "ChBoxPingIPZiel", "PanelSysCheck", 10, 426, 130, 20, Disabled),
    Row(Check, "CBoxZ1R", 1, 4, "PanelSysCheck", 10, 468, 50, 20, 70, 0, Disabled),
    One(Button, "ButtonSchliessen", "PanelSysCheck", 250, 550, 110, 25),
    Row(Button, "Button", 8, 15, "PanelSysCheck", 276, 230, 20, 20, 0, 20, Hidden),
    One(Button, "Button17", "PanelSysCheck", 276, 390, 20, 20, Hidden),
    Row(Edit, "EditManuIP", 1, 4, "PanelSysCheck", 300, 396, 40, 22, 44, 0),
    One(Button, "ButtonAlle", "PanelSysCheck", 370, 550, 110, 25),
    One(Check, "ChBoxPingAlleZiele", "PanelSysCheck", 150, 426, 130, 20, Disabled),
    One(Button, "ButtonBackHelpdesk", "PanelSysCheck", 490, 550, 140, 25),
    One(Edit, "EditPingLen", "PanelSysCheck", 664, 418, 60, 22),
    One(Panel, "Panel5", "PanelSysCheck", 401, 57, 318, 57),
    Img("ImageSysCheckaktiv", "Panel5", 4, 6),
    One(Label, "LabelSysChAktiv", "Panel5", 22, 6, 80, 16),
    Img("ImageSysCheckOK", "Panel5", 106, 6),
    One(Label, "LabelSysChOk", "Panel5", 124, 6, 80, 16),
    Img("ImageSysCheckNotAvail", "Panel5", 208, 6),
    One(Label, "LabelSysChNotAvail", "Panel5", 226, 6, 90, 16),
    Img("ImageSysCheckError", "Panel5", 4, 32),
    One(Label, "LabelSysChError", "Panel5", 22, 32, 80, 16),
    Img("ImageSysCheckDefault", "Panel5", 106, 32),
    One(Label, "LabelSysChNotdone", "Panel5", 124, 32, 120, 16),
    One(Panel, "PanelIPPara1", "PanelSysCheck", 15, 57, 258, 143),
    One(Label, "LabelIpSubTxt1", "PanelIPPara1", 22, 20, 80, 16),
    One(Label, "LabelIpSub1", "PanelIPPara1", 104, 20, 100, 16),
    One(Label, "LabelIpGate1Txt1", "PanelIPPara1", 22, 36, 80, 16),
    One(Label, "LabelIpGate1a", "PanelIPPara1", 104, 36, 100, 16),
    One(Label, "Label26", "PanelIPPara1", 22, 52, 80, 16, Hidden, "LabelGate2"),
    One(Label, "Label27", "PanelIPPara1", 104, 52, 100, 16, Hidden),
    One(Label, "LabelIpDns1Txt1", "PanelIPPara1", 22, 68, 80, 16),
    One(Label, "LabelIpDNS1a", "PanelIPPara1", 104, 68, 100, 16),
    One(Label, "LabelIpDNS2a", "PanelIPPara1", 104, 84, 100, 16),
    One(Label, "LabelIpDns2Txt1", "PanelIPPara1", 22, 84, 80, 16),
    One(Label, "LabelIpNtp1", "PanelIPPara1", 104, 100, 100, 16),
    One(Label, "LabelIpNtpTxt1", "PanelIPPara1", 22, 100, 80, 16),
    One(Label, "LabelIpMac1", "PanelIPPara1", 104, 116, 100, 16),
    One(Label, "LabelIPMacTxt1", "PanelIPPara1", 22, 116, 80, 16),
    Img("ImageSub1", "PanelIPPara1", 4, 20),
    Img("ImageGate1a", "PanelIPPara1", 4, 36),
    Img("ImageNtp1", "PanelIPPara1", 4, 100),
    Img("ImageDns1a", "PanelIPPara1", 4, 68),
    Img("Image6", "PanelIPPara1", 4, 116),
    Img("ImageDns2a", "PanelIPPara1", 4, 84),
    One(Label, "LabelIPTxt1", "PanelIPPara1", 22, 4, 80, 16),
    Img("ImageIP1", "PanelIPPara1", 4, 4),
    One(Label, "LabelIpAdr1", "PanelIPPara1", 104, 4, 100, 16),
    One(Label, "LabelMitDhcp1", "PanelIPPara1", 224, 4, 32, 16),
    Img("ImageMitDhcp1", "PanelIPPara1", 206, 4),
    One(Label, "LabelOhneDhcp1", "PanelIPPara1", 224, 20, 32, 16),
    Img("ImageOhneDhcp1", "PanelIPPara1", 206, 20),
    One(Panel, "Panel6", "PanelIPPara1", 4, 140, 250, 1),
};

// Creates the bare widget for a kind; name, place, state and caption follow in BuildComponents.
// The parent passed in becomes the Qt owner and deletes the widget with itself, so nobody has to
// delete the returned pointer. Tab is the exception and comes back without a parent.
QWidget* Create(Kind kind, QWidget* parent) {
    switch (kind) {
    case Label:
        return new QLabel(parent);
    case Image:
        return new LedPicture(parent);
    case Button:
        return new QPushButton(parent);
    case Check:
        return new CheckBox(parent);
    case Radio:
        return new QRadioButton(parent);
    case Combo:
        return new ComboBox(parent);
    case Edit:
        // The leading :: is needed because the plain name Edit means the enumerator inside this
        // namespace and hides the widget class.
        return new ::Edit(parent);
    case RichEdit:
        return new QTextEdit(parent);
    case Panel:
        // A new QFrame has no border, so ordinary containers such as PanelPortLed5_8 only group
        // their children and show no outline. BuildComponents adds a shape for Opaque and for very
        // thin panels.
        return new QFrame(parent);
    case Group:
        // Children are placed from the outer corner of the box, and without a layout nothing keeps
        // them clear of the title. The tables leave that room themselves: in GroupBoxPorts the
        // first row starts at y 18.
        return new QGroupBox(parent);
    case Pages:
        // This has to exist before its Tab parts, which look it up by name and are added to it.
        return new QTabWidget(parent);
    case Tab:
        // Made without a parent because addTab, called in BuildComponents, takes the page over.
        // Until that call nothing owns it, so a Tab must not be created without being added.
        return new QWidget();
    case Bar:
        // Three bars share one origin in each signal panel: green is 150 wide, yellow 60 and red
        // 30, all at 4, 22. They are listed from widest to narrowest, so the shorter ones lie in
        // front. With green listed last it would lie over the other two.
        return new SignalBar(parent);
    }
    // Reached only with a value outside the enumeration, since every enumerator has a case above.
    // The caller does not expect null.
    return nullptr;
}

// Finds the proper setter from the widget's actual class rather than from the part's kind. A
// widget that is none of the three classes is left alone without a message, so a caption on a
// Panel, Combo or Tab entry would simply have no effect.
void SetCaption(QWidget* widget, const QString& caption) {
    // qobject_cast yields null when the object is not of the asked class, which lets the chain go
    // on to the next test.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(caption);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // QAbstractButton is the common base of push buttons and radio buttons, so one branch
        // covers both.
        button->setText(caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        // A group box has no text property; its caption is the title drawn in its upper border.
        group->setTitle(caption);
    }
}

} // namespace

// Walks the four tables and turns each entry into one or more widgets, registering each under its
// name so that Component can find it. It has to run before any lookup of a part, as Component ends
// the program for an unknown name. It does not clear components_ first and is meant to run once: a
// second run would build a second set of widgets under the same names.
void TFrame_HlpDsk::BuildComponents() {
    // The order of the tables matters twice. A parent must already be registered when its children
    // are built, and among siblings a later widget is stacked above an earlier one, so the large
    // panels of the last three tables come in front of the console parts. The arrays differ in
    // length and hence in type; the spans give them one common type to loop over.
    for (const std::span<const Part> table :
         {std::span<const Part>(Console), std::span<const Part>(PathDetails),
          std::span<const Part>(Commissioning), std::span<const Part>(SystemCheck)}) {
        for (const Part& part : table) {
            const bool series = part.first >= 0;
            // A single part has first equal to -1, and using that as the end as well gives the
            // loop below exactly one pass.
            const int last = series ? part.last : part.first;
            // The number goes into the name and the "#" caption, while the step counts from 0 and
            // drives the position. For ButtonPort 5 to 8 the numbers run from 5 to 8 and the steps
            // from 0 to 3, which gives y 0, 20, 40 and 60 inside its panel.
            for (int number = part.first, step = 0; number <= last; ++number, ++step) {
                // The number is appended without padding, giving ButtonBer0 up to ButtonBer15. A
                // series split over several panels still has one run of names: ButtonBL1 to
                // ButtonBL16 can be reached by prefix and number although they have four different
                // parents.
                const QString name =
                    series ? QString(part.name) + QString::number(number) : QString(part.name);
                // A parent that has not been built yet stops the program inside Component, so a
                // wrongly ordered or misspelled table entry shows up at the first start and does
                // not land silently in the wrong place.
                QWidget* parent = *part.parent ? Component(part.parent) : this;
                QWidget* widget = Create(part.kind, parent);
                // The object name equals the key in components_, so Qt's own search by name finds
                // the same widget.
                widget->setObjectName(name);
                // A page takes its size and visibility from the tab widget, so geometry and Hidden
                // are skipped. Calling setVisible on a page here would interfere with the tab
                // widget's choice of the current page.
                if (part.kind == Tab) {
                    auto* pages = qobject_cast<QTabWidget*>(parent);
                    // Pages get their index in table order, TabSheet1 at 0 and TabSheet2 at 1. The
                    // title starts empty, and a caption in the table would not fill it, because
                    // SetCaption does not handle tab titles. The parent of a Tab must be a Pages
                    // part; the cast above is not checked.
                    pages->addTab(widget, QString());
                } else {
                    // For the last ButtonBer, number 15 with step 15, this gives y 43 + 15 * 19 =
                    // 328.
                    widget->setGeometry(part.x + step * part.dx, part.y + step * part.dy, part.w, part.h);
                    // An explicit hide stays in force when the parent is shown later, so hidden
                    // children of a panel remain hidden until they are shown themselves. The
                    // others appear together with their parent: ButtonHistSystem is marked visible
                    // here but is seen only once PanelHistButton is shown.
                    widget->setVisible(!(part.flags & Hidden));
                }
                // Applies to pages as well, unlike geometry and visibility.
                widget->setEnabled(!(part.flags & Disabled));
                if (part.flags & Opaque) {
                    // A child widget normally leaves its background unpainted, and the siblings
                    // beneath would show through between the panel's controls. Filling it makes
                    // the panel cover them.
                    widget->setAutoFillBackground(true);
                    qobject_cast<QFrame*>(widget)->setFrameShape(QFrame::StyledPanel);
                } else if (part.kind == Panel && part.h <= 2) {
                    // Panels 1 or 2 high are separators, such as Panel4 under the legend row in
                    // GroupBoxSystem. The limit of 2 keeps real containers out; the lowest of
                    // those, PanelPortLed4, is 21 high. Opaque is tested first, so an opaque panel
                    // would get the border even if it were this thin.
                    qobject_cast<QFrame*>(widget)->setFrameShape(QFrame::HLine);
                    qobject_cast<QFrame*>(widget)->setFrameShadow(QFrame::Sunken);
                }
                if (part.flags & Wrapped) {
                    auto* label = qobject_cast<QLabel*>(widget);
                    label->setWordWrap(true);
                    // QLabel centres text vertically by default. LabelKundeWert is 34 high for two
                    // rows, so a short name would sink to the middle; aligned to the top it stays
                    // level with LabelKunde, which also starts at y 308.
                    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                }
                // Without a caption the widget keeps the state its constructor gave it.
                if (part.caption) {
                    SetCaption(widget, QString(part.caption) == "#" ? QString::number(number)
                                                                    : QString(part.caption));
                }
                // From here on the widget can serve as a parent for later entries. The map is only
                // an index for lookups; the widget's lifetime is governed by its Qt parent.
                components_.insert(name, widget);
            }
        }
    }
}

// Returns the widget registered by BuildComponents and never null, so callers can use the result
// directly. The name must be complete and exact, including case and number: "ImageBer0" is found,
// while the bare prefix "ImageBer" is not. The caller gets the general QWidget type and has to
// cast for anything specific to the class.
QWidget* TFrame_HlpDsk::Component(const QString& name) const {
    QWidget* widget = components_.value(name);
    // An unknown name counts as a programming error and not as a state to recover from, so there
    // is no fallback widget.
    if (!widget) {
        // The name is written before the abort, because abort ends the process at once without
        // running destructors, and this line is then the only hint to the entry or call at fault.
        std::fprintf(stderr, "TFrame_HlpDsk: no component %s\n", qPrintable(name));
        std::abort();
    }
    return widget;
}
