/*
 * Tests the rules of the lines page at three moments: while the user types or picks, when
 * TransferData(1) stores the page, and when CheckStored examines the image. A test prepares image
 * and options, opens the page and works through Select and Leave, so that the focus and activation
 * handlers run, or sets the controls directly to get past them. Answers to modal dialogs are
 * arranged before the action that opens them, because that action returns only after the dialog
 * has closed. Further fixtures cover the area picker's title and the dialog for virtual lines.
 */
#include "model/FieldText.h"
#include "model/LineTables.h"
#include "pages/lines/Formbereichauswahl.h"
#include "pages/lines/Formvirtuelleli.h"
#include "pages/lines/Framelinie.h"
#include "pages/lines/Framelisecfkt.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "tests/pages/lines/LinesFixture.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int RujSlot = 1;
constexpr int RujKind = 26;
constexpr int FirstLine = 8; // row 0 of the RUJ board's first page

class LineRulesTest : public LinesHarness {
protected:
    void TearDown() override {
        page.reset();
        LinesHarness::TearDown();
    }
    // Texts of these sections appear in their real wording, which is why tests can look for
    // "Brand" or "Scharf". Other texts show up as their keys, such as "Linie.MsgWopanError".
    std::set<std::string> VerbatimSections() const override {
        return {"VDS_TYP", "WOPAN_TYP", "VDS_WOPAN_TYP"};
    }
    OptionBlock& Options() { return form->WorkingOptionBlock; }

    TFrame_Linie& Open(int slot = RujSlot, int kind = RujKind) {
        // The old page is destroyed before the new one is built. With the next line alone, the new
        // page would be constructed while the old one still existed on the same form.
        page.reset();
        page.reset(new TFrame_Linie(form.get(), slot, kind, 0));
        page->setGeometry(0, 0, 900, 640);
        page->show();
        // A closed dialog of an earlier step hands the activation back.
        gui::ShowActive(form.get());
        return *page;
    }
    template <typename T> T* Find(const QString& name) const { return gui::Find<T>(page.get(), name); }
    ComboBox* Combo(const char* stem, int row) const {
        return Find<ComboBox>(stem + QString::number(row + 1));
    }
    // The user picks an item of the list in one step.
    static void Select(ComboBox* box, int item) {
        gui::MoveFocus(box);
        box->setCurrentIndex(item);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit box->activated(item);
    }
    // Takes the focus out of the page's row, which sets off the checks that wait until the user
    // has finished there.
    void Leave() { gui::MoveFocus(other); }
    // The index t counts from 0, whereas a line's Target holds the number from 1: entry 0 is
    // stored as target 1.
    void NameWopan(int t, const char* id1, bool sixteen = false) {
        NslTargetEntry& target = Image().NslTargetTable[t];
        SetText(target.Name, "W" + std::to_string(t));
        target.TargetKind = NslKindWopan;
        SetText(target.Identifier[0], id1);
        target.KindOneFlags[KindOneWopan16Lines] = sixteen ? 1 : 0;
    }
    void NameNsl() { SetText(Image().NslTargetTable[0].Name, "A"); }
    void NameSms() {
        SetText(Image().SmsTargetTable[0].Name, "Handy");
        SetText(Image().SmsTargetTable[0].Number, "0171");
    }

public:
    using LinesHarness::Line;
    // Public like Line, because the setup functions of StoredChecks reach the fixture through a
    // LineRulesTest reference, where protected members would not be accessible.
    void Arming(int line, int function, int area) {
        Line(line).Kind = function;
        Line(line).GroupKey = area;
    }

protected:
    std::unique_ptr<TFrame_Linie> page;
};

TEST_F(LineRulesTest, CodeTypingSelectsTheType) {
    struct Case {
        bool Gof;
        const char* Typed;
        const char* Code; // after leaving the edit
        int Item;
    };
    // VDS list: 0 FF, 9 "40", 10 "41", 13 "60"; "49" has no entry of its own, "9x" no group.
    const Case cases[] = {
        {false, "4", "40", 9}, {false, "41", "41", 10}, {false, "49", "49", 9},  {false, "99", "FF", 0},
        {false, "", "FF", 0},  {false, "6", "60", 13},  {true, "000", "000", 0}, {true, "12", "12", 1},
    };
    NameNsl();
    for (const Case& c : cases) {
        form->GofDevice = c.Gof;
        Open();
        Edit* code = Find<Edit>("EditVDSCode1");
        // Room for three characters, so that "000" can be typed in full.
        code->setMaxLength(3);
        code->clear();
        gui::TypeInto(code, c.Typed);
        // The code is completed on leaving: "4" becomes "40", the first entry of its group. "49"
        // stays as typed, but the type falls back to the group's item 9, and "99" without a group
        // ends as "FF".
        Leave();
        EXPECT_EQ(code->text(), c.Code) << c.Typed;
        EXPECT_EQ(Combo("CBoxTyp", 0)->ItemIndex(), c.Item) << c.Typed;
    }
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(LineRulesTest, WopanDestinationFollowsIdentifiersAndCodes) {
    struct Case {
        bool Sixteen;
        int Button; // page of the RUJ board: 0 lines 9-12, 1 lines 13-16, 2 lines 17-20
        int Row;
        int Code;
        const char* Message; // empty: the target stays chosen
    };
    const Case cases[] = {
        {false, 0, 0, 0x40, "Linie.MsgWopanError"},
        {true, 0, 0, 0x40, ""},
        {true, 1, 3, 0x71, ""},
        {true, 2, 0, 0x40, "Linie.MsgWopanError"},
        {true, 0, 1, 0xFF, "Linie.MsgWopanZielError"},
        {true, 0, 1, 0x10, "Linie.MsgWopanZielError"},
    };
    for (const Case& c : cases) {
        Image().NslTargetTable[0] = NslTargetEntry{};
        NameWopan(0, "100001", c.Sixteen);
        // The defaults clear what the previous round left in the lines. They must come before the
        // code is set, or they would wipe it out again.
        SetLineDefaults(Image(), false);
        Image().LineNslTable[FirstLine + 4 * c.Button + c.Row].Mode = c.Code;
        Open();
        // Page 0 is shown after opening, so it needs no click.
        if (c.Button > 0) {
            page->Button[static_cast<std::size_t>(c.Button)]->click();
        }
        dialogs.Clear();
        // The stem already contains the row, and Combo adds the 1 for the first target column: row
        // 3 gives "CBoxNSLL4Z1".
        ComboBox* target = Combo(QString("CBoxNSLL%1Z").arg(c.Row + 1).toLatin1().constData(), 0);
        Select(target, 1);
        const bool kept = QString(c.Message).isEmpty();
        // A refused target is taken back to item 0, no target.
        EXPECT_EQ(target->ItemIndex(), kept ? 1 : 0) << c.Button << " " << c.Row;
        EXPECT_EQ(Messages(), kept ? QStringList() : QStringList{c.Message}) << c.Button << " " << c.Row;
    }
}

TEST_F(LineRulesTest, TypedCodeOfAWopanRowPassesWhileTypingAndComesBackWhenRejected) {
    NameWopan(0, "100001");
    Image().LineNslTable[FirstLine].Mode = 0x71;
    Image().LineNslTable[FirstLine].Target[0] = 1;
    Open();
    Edit* code = Find<Edit>("EditVDSCode1");
    code->clear();
    // A single digit is still incomplete and must not raise the message, or no new code could be
    // typed over the old one.
    gui::TypeInto(code, "4");
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(code->text(), "4");
    // Now the code reads "49", which does not suit the target of this row. The page restores the
    // stored "71" together with its type.
    gui::TypeInto(code, "9");
    EXPECT_EQ(Messages(), QStringList{"Linie.MsgWopanZielError"});
    EXPECT_EQ(code->text(), "71");
    EXPECT_EQ(Combo("CBoxTyp", 0)->Text(), "Scharf");
}

TEST_F(LineRulesTest, ClearingTheTypeOfAVirtualLineInUseAsksPerLineAndKeepsIt) {
    NameNsl();
    Image().SystemSettings.MeldgartLock = 1;
    Image().LineNslTable[2].Mode = 0x20;
    Line(40).Reference = 3;
    Line(44).Reference = 3;
    Open(0, VirtualLinesBoardKind);
    ComboBox* type = Combo("CBoxTyp", 2);
    ASSERT_EQ(type->Text(), "Brand");
    Select(type, 0);
    EXPECT_EQ(Messages(), (QStringList{"Linie.MsgVirtLiUsed 41", "Linie.MsgVirtLiUsed 45"}));
    EXPECT_EQ(type->Text(), "Brand");
}

TEST_F(LineRulesTest, TypedLineNumbersAreBoundToTheRange) {
    // With this option the box takes free text instead of offering a fixed list.
    Options().LineNumbering = 1;
    struct Case {
        const char* Typed;
        const char* Shown;
    };
    const Case cases[] = {{"0", "1"}, {"300", "255"}, {"abc", "1"}, {"17", "17"}};
    Open();
    ComboBox* number = Combo("CBoxVritLi", 0);
    ASSERT_EQ(number->GetStyle(), ComboBox::Style::Text);
    for (const Case& c : cases) {
        gui::MoveFocus(number);
        EXPECT_EQ(form->LineNumberOnEnter[0], number->ItemIndex()) << c.Typed;
        number->lineEdit()->clear();
        QTest::keyClicks(number, c.Typed);
        // Leaving the box corrects the number: values outside 1 to 255 go to the nearest limit,
        // and text that is no number becomes 1.
        Leave();
        EXPECT_EQ(number->Text(), c.Shown) << c.Typed;
    }
}

TEST_F(LineRulesTest, EmptiedSmsTextAndAnnouncementResetTheirRows) {
    NameSms();
    // The row is complete with text, trigger, target and flag, so each of the resets expected
    // below is a real change.
    SetText(Image().LineSmsTable[FirstLine].Text, "Tür");
    Image().LineSmsTable[FirstLine].Mode = 1;
    Image().LineSmsTable[FirstLine].Target[0] = 1;
    Image().LineSmsTable[FirstLine].FlagB = 1;
    Open();
    ASSERT_TRUE(page->PageControlLinie->SelectByUser(TFrame_Linie::TabSms));
    Edit* text = Find<Edit>("EditSMSText1");
    gui::MoveFocus(text);
    text->clear();
    Leave();
    EXPECT_EQ(Combo("CBoxSmsAusl", 0)->ItemIndex(), 0);
    EXPECT_FALSE(Find<CheckBox>("ChBoxSmsNak1")->Checked());
    EXPECT_EQ(Find<ComboBox>("CBoxSmsL1Z1")->ItemIndex(), 0);

    ComboBox* voice = Combo("CBoxVoice", 0);
    // Neither setting the text nor emptying it counts as a user action, so the activation is sent
    // separately.
    voice->SetText("");
    emit voice->activated(0);
    EXPECT_EQ(voice->Text(), "-----");
}

TEST_F(LineRulesTest, RemovingAConfiguredFunctionAsksFirst) {
    Options().LineFunctionOption = 1;
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        // The line is set up again in each round, as the answer Yes removes its function, its
        // values and its sub-page.
        Arming(FirstLine, 2, 0);
        Line(FirstLine).Kind1Value = 30;
        Line(FirstLine).Out1 = {1, RujSlot, 0, 5};
        ClaimByLine(3, 2, 1);
        Open();
        ASSERT_NE(page->SecurityPages[0], nullptr);
        // The answer is queued first because the question appears while Select is still running.
        dialogs.AnswerMessage(answer);
        Select(Combo("CBoxLiFkt", 0), 0);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(Messages()[0], "Linie.MsgFktDelete1");
        if (answer == MsgResult::No) {
            // After No the box returns to arming, and the sub-page still shows the assigned port
            // instead of "---".
            EXPECT_EQ(Combo("CBoxLiFkt", 0)->ItemIndex(), 2);
            ASSERT_NE(page->SecurityPages[0], nullptr);
            EXPECT_NE(page->SecurityPages[0]->LabelPortPara->text(), "---");
            EXPECT_EQ(Line(FirstLine).Kind, 2);
        } else {
            EXPECT_EQ(page->SecurityPages[0], nullptr);
            EXPECT_EQ(Line(FirstLine).Kind, 0);
            // Removing the function puts back the default 15 in place of the 30 set above; it does
            // not clear the value to 0.
            EXPECT_EQ(Line(FirstLine).Kind1Value, 15);
        }
        dialogs.Clear();
    }
}

TEST_F(LineRulesTest, SelectingTheItemOnFocusChangesNothing) {
    Arming(FirstLine, 2, 0);
    Line(FirstLine).Out1 = {1, RujSlot, 0, 5};
    Open();
    TFrame_SecFkt* before = page->SecurityPages[0];
    Select(Combo("CBoxLiFkt", 0), 2);
    EXPECT_TRUE(Messages().isEmpty());
    // Comparing the pointers shows that the sub-page was neither closed nor built again.
    EXPECT_EQ(page->SecurityPages[0], before);
}

TEST_F(LineRulesTest, TwoArmingRowsInOneAreaClash) {
    for (const bool areaOption : {true, false}) {
        Options().GroupOption = areaOption ? 1 : 0;
        Open();
        QString pickerText;
        // Row 0 becomes the arming line of area 3 first. Moving on to row 1 completes that choice,
        // so the clash is laid at the second row.
        Select(Combo("CBoxBereich", 0), 3);
        Select(Combo("CBoxLiFkt", 0), 2);
        Select(Combo("CBoxBereich", 1), 3);
        Select(Combo("CBoxLiFkt", 1), 2);
        if (areaOption) {
            // Has to be registered before Leave, which does not return while the picker is open.
            gui::WhenModal([&](QWidget* dialog) {
                auto* picker = dynamic_cast<TFormBereichAuswahl*>(dialog);
                ASSERT_NE(picker, nullptr);
                pickerText = picker->LabelMsg->text();
                gui::Click(picker->ButtonAbb);
            });
        }
        Leave();
        if (areaOption) {
            EXPECT_EQ(pickerText, "Linie.MsgNurEineBlSuJeBereich  Linie.LabelLinien:" +
                                      form->GlobalFkt->FormatLineAddress(FirstLine + 1));
            // The picker reports its cancel button as 5 in the form's LastResult.
            EXPECT_EQ(form->LastResult, 5);
        } else {
            // Without the area option there is no other area to pick, so a plain message takes the
            // picker's place.
            EXPECT_EQ(Messages(), QStringList{"Linie.MsgNurEineBlSuJeBereich"});
        }
        // The rejected function never reached the row.
        EXPECT_EQ(Combo("CBoxLiFkt", 1)->ItemIndex(), 0);
        EXPECT_EQ(page->SecurityPages[1], nullptr);
        dialogs.Clear();
    }
}

TEST_F(LineRulesTest, PickedAreaResolvesTheClash) {
    Options().GroupOption = 1;
    // Record 30 is not among the rows on display, so the clash can be found only by searching the
    // whole line table.
    Arming(30, 2, 3);
    Open();
    Select(Combo("CBoxBereich", 0), 3);
    Select(Combo("CBoxLiFkt", 0), 2);
    gui::WhenModal([](QWidget* dialog) {
        auto* picker = dynamic_cast<TFormBereichAuswahl*>(dialog);
        ASSERT_NE(picker, nullptr);
        // The item is looked up by its text, because the picker leaves out taken areas and an
        // item's position need not equal the area number.
        picker->CBoxBereich->SetItemIndex(picker->CBoxBereich->findText("7"));
        gui::Click(picker->ButtonUebern);
    });
    Leave();
    EXPECT_EQ(Line(FirstLine).GroupKey, 7);
    EXPECT_EQ(Combo("CBoxBereich", 0)->ItemIndex(), 7);
    EXPECT_EQ(Combo("CBoxLiFkt", 0)->ItemIndex(), 2);
}

TEST_F(LineRulesTest, AreaBoxesOfferOnlyOtherArmedAreasInUse) {
    Options().GroupOption = 1;
    Arming(FirstLine, 2, 3);
    Line(FirstLine).KindMask[3] = 1; // as a broken file may hold it
    Line(FirstLine).KindMask[5] = 1;
    Arming(30, 4, 5);
    Arming(31, 2, 6);
    Line(31).BoardType = 6; // armed from a bit-pattern board
    Line(32).GroupKey = 9;  // in use, but nothing arms it
    Open();
    TFrame_SecFkt* sub = page->SecurityPages[0];
    ASSERT_NE(sub, nullptr);
    // Only area 5 is left: 3 is the row's own area, 6 is armed from a bit-pattern board, and 9 has
    // a line but none that arms it. The mask bit for area 3 is therefore not shown either.
    for (int area = 0; area < 16; ++area) {
        const CheckBox* box = sub->ChBoxP1[static_cast<std::size_t>(area)];
        EXPECT_EQ(box->isEnabled(), area == 5) << area;
        EXPECT_EQ(box->Checked(), area == 5) << area;
    }
    // Moving the row into area 5 makes that its own area: never checkable.
    Select(Combo("CBoxBereich", 0), 5);
    EXPECT_FALSE(sub->ChBoxP1[5]->isEnabled());
    EXPECT_FALSE(sub->ChBoxP1[5]->Checked());
}

TEST_F(LineRulesTest, SwitchableColumnNeedsAnArmingBlockingOrLockLine) {
    struct Case {
        int OtherFunction;
        bool Kept;
    };
    const Case cases[] = {{0, false}, {3, false}, {2, true}, {4, true}, {9, true}};
    for (const Case& c : cases) {
        Line(100).Kind = c.OtherFunction;
        // Record 100 is outside the page on display. Its flag is nevertheless cleared on opening
        // if no line has function 2, 4 or 9.
        Line(100).FlagA = 1;
        Line(FirstLine + 1).FlagA = 1;
        Open();
        EXPECT_EQ(Line(100).FlagA, c.Kept ? 1 : 0) << c.OtherFunction;
        EXPECT_EQ(Find<CheckBox>("ChBoxAbs2")->Checked(), c.Kept) << c.OtherFunction;
        EXPECT_EQ(Find<CheckBox>("ChBoxAbs2")->isEnabled(), c.Kept) << c.OtherFunction;
    }
}

TEST_F(LineRulesTest, FunctionsSetTheRowsArmReleaseAndArea) {
    Options().LineFunctionOption = 1;
    Options().GroupOption = 1;
    Open();
    struct Case {
        int Code;
        bool ArmChecked;
        bool ArmEnabled;
        bool AreaEnabled;
    };
    // Function 8 unticks and locks the arm release and takes the area away, 9 ticks and locks it,
    // and 1 frees it again. As 1 comes last, it also has to undo the tick forced by 9.
    const Case cases[] = {{8, false, false, false}, {9, true, false, true}, {1, false, true, true}};
    for (const Case& c : cases) {
        // Area 4 is chosen anew in each round, so a reset to 0 can be told from a box that was
        // never set.
        Select(Combo("CBoxBereich", 1), 4);
        // The item's position depends on which optional functions are on, so it is derived from
        // the function code.
        Select(Combo("CBoxLiFkt", 1), page->IndexOfLineFunction(c.Code));
        EXPECT_EQ(Find<CheckBox>("ChBoxScharf2")->Checked(), c.ArmChecked) << c.Code;
        EXPECT_EQ(Find<CheckBox>("ChBoxScharf2")->isEnabled(), c.ArmEnabled) << c.Code;
        EXPECT_EQ(Combo("CBoxBereich", 1)->isEnabled(), c.AreaEnabled) << c.Code;
        if (!c.AreaEnabled) {
            EXPECT_EQ(Combo("CBoxBereich", 1)->ItemIndex(), 0);
        }
    }
}

TEST_F(LineRulesTest, MaintenanceItemHasNoSubPage) {
    Options().MaintenanceFunctions = 1;
    Open();
    ComboBox* function = Combo("CBoxLiFkt", 0);
    ASSERT_EQ(function->itemText(4), "Linie.TxtWartung");
    Select(function, 4);
    // The item sits among functions that do open a sub-page, so the position alone must not decide
    // this.
    EXPECT_EQ(page->SecurityPages[0], nullptr);
}

// The area picker on its own: free areas from the table and the caller's rows.
TEST_F(LineRulesTest, PickerOffersAreasNoArmingOrBlockingLineTakes) {
    Options().MaintenanceFunctions = 1;
    Options().LineFunctionOption = 1;
    Arming(30, 2, 3);
    Arming(FirstLine, 4, 1); // the edited line's own stored area
    Open();
    Select(Combo("CBoxBereich", 1), 2);
    // The maintenance entry at 4 moves blocking to item 5, although its function code remains 4.
    Select(Combo("CBoxLiFkt", 1), 5); // blocking, behind the maintenance item
    ASSERT_EQ(page->RowFunctionCode(1), 4);
    Select(Combo("CBoxBereich", 2), 6);
    Select(Combo("CBoxLiFkt", 2), 4); // maintenance
    std::array<TFormBereichAuswahl::RowChoice, 4> rows{};
    for (int row = 0; row < 4; ++row) {
        // The rows hand over the choices as they stand on the page, with function codes instead of
        // item positions.
        rows[static_cast<std::size_t>(row)] = {page->RowFunctionCode(row),
                                               Combo("CBoxBereich", row)->ItemIndex()};
    }
    TFormBereichAuswahl picker(page.get(), FirstLine, "Text", rows);
    EXPECT_EQ(picker.windowTitle(), "AuswahlBox.FormNameBer9");
    // Area 1 is taken by the stored blocking line, 2 by the choice in row 1 and 3 by record 30.
    // Area 6 stays on offer because maintenance does not occupy an area.
    EXPECT_EQ(gui::Items(picker.CBoxBereich),
              (QStringList{"0", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}));
    EXPECT_EQ(picker.CBoxBereich->ItemIndex(), 0);
    EXPECT_TRUE(picker.ButtonUebern->isEnabled());
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(LineRulesTest, PickerWithEveryAreaTakenOnlyCancels) {
    // Records 100 to 115 occupy the areas 0 to 15, one each, so nothing is left to offer.
    for (int area = 0; area < 16; ++area) {
        Arming(100 + area, 2, area);
    }
    Line(FirstLine).GroupKey = 4;
    TFormBereichAuswahl picker(form.get(), FirstLine, "Text", {});
    EXPECT_EQ(picker.CBoxBereich->count(), 0);
    EXPECT_FALSE(picker.ButtonUebern->isEnabled());
    picker.show();
    gui::Click(picker.ButtonAbb);
    EXPECT_EQ(form->LastResult, 5);
    EXPECT_EQ(Line(FirstLine).GroupKey, 4);
}

// With the shipped texts the area picker's title shows whole in the title bar, even for the last line.
class AreaPickerTitleTest : public LineRulesTest {
protected:
    std::set<std::string> VerbatimSections() const override { return {"AuswahlBox"}; }
};

TEST_F(AreaPickerTitleTest, ThePickerIsWideEnoughForItsTitle) {
    // The display name applies to the whole process and can become part of the window title. It is
    // saved here and restored right after measuring, before an expectation is evaluated.
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName("Korvel");
    // The last line has the largest number and so the longest title.
    TFormBereichAuswahl picker(form.get(), static_cast<int>(LineCount) - 1, "Text", {});
    const int needed = gui::TitleBarWidth(picker);
    QGuiApplication::setApplicationDisplayName(program);
    EXPECT_GE(picker.width(), needed) << picker.windowTitle().toStdString();
    for (QWidget* child : picker.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(picker.rect().contains(child->geometry())) << child->objectName().toStdString();
    }
    // QRect::right() is the last column inside the widget, hence the extra 1: with a width of 300
    // and a right edge at 279, the margin is 20. The left button's x should match it within 4
    // pixels.
    const int right = picker.width() - picker.ButtonAbb->geometry().right() - 1;
    EXPECT_LE(std::abs(picker.ButtonUebern->x() - right), 4) << "the controls in the middle";
}

TEST_F(LineRulesTest, PageChecksOnTheNslTab) {
    NameNsl();
    struct Case {
        int Type;   // item of the type combo
        int Target; // item of the first target combo
        const char* Message;
    };
    const Case cases[] = {{0, 1, "Allg.MsgMeldgError"}, {3, 0, "Allg.MsgDestError"}, {3, 1, ""}};
    for (const Case& c : cases) {
        Open();
        // The controls are set without the user's signals, so the contradiction remains until the
        // store has to find it.
        page->Row[0].CBoxTyp->SetItemIndex(c.Type);
        page->Row[0].Nsl[0]->SetItemIndex(c.Target);
        page->TransferData(1);
        EXPECT_EQ(form->StoreError, QString(c.Message).size() > 0) << c.Message;
        EXPECT_EQ(Messages(), QString(c.Message).isEmpty() ? QStringList() : QStringList{c.Message});
        dialogs.Clear();
    }
    // Neither a type nor a target: the code no longer counts.
    Image().LineNslTable[FirstLine].Target[0] = 0;
    Open();
    {
        // The pause lasts to the end of this block, so the code is put in as something other than
        // a user's entry. The type is cleared only afterwards.
        const ChangeTrackingPause pause;
        page->Row[0].EditVDSCode->setText("40");
    }
    page->Row[0].CBoxTyp->SetItemIndex(0);
    page->TransferData(1);
    EXPECT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    // 255 is the FF of item 0, so the "40" left in the edit is not stored.
    EXPECT_EQ(Image().LineNslTable[FirstLine].Mode, 255);
}

TEST_F(LineRulesTest, PageChecksLineNumbersAndVirtualLines) {
    Options().LineNumbering = 1;
    struct Case {
        const char* Text;
        bool Refused;
    };
    for (const Case& c : {Case{"abc", true}, Case{"256", true}, Case{"1000", true}, Case{"255", false}}) {
        Open();
        // Set directly, the text skips the correction made on leaving the box. The store must
        // therefore refuse it itself: 256 is one above the limit and 255 just passes.
        page->Row[1].CBoxVritLi->SetText(c.Text);
        page->TransferData(1);
        EXPECT_EQ(Messages(), c.Refused ? QStringList{"Allg.MsgAnzLine"} : QStringList()) << c.Text;
        dialogs.Clear();
    }
    Options().LineNumbering = 0;
    Image().SystemSettings.MeldgartLock = 1;
    Image().LineSmsTable[3].Mode = 1; // virtual line 4 reports
    Open();
    page->Row[0].CBoxVritLi->SetItemIndex(4);
    page->TransferData(1);
    EXPECT_TRUE(Messages().isEmpty());
    page->Row[0].CBoxVritLi->SetItemIndex(5);
    page->TransferData(1);
    EXPECT_EQ(Messages(), QStringList{"5Allg.MsgNoMeldVirtLi"});
}

TEST_F(LineRulesTest, PageChecksOnTheSmsTabOnly) {
    NameNsl();
    NameSms();
    Image().LineNslTable[FirstLine].Target[0] = 1; // a target without type: only the NSL tab minds
    struct Case {
        const char* Text;
        int Trigger;
        int Target;
        const char* Message;
    };
    const Case cases[] = {{"Tür", 0, 1, "Allg.MsgAuslError"},
                          {"", 1, 0, "Allg.MsgKonfigError"},
                          {"Tür", 1, 0, "Allg.MsgDestError"},
                          {"Tür", 1, 1, ""}};
    for (const Case& c : cases) {
        // The code is valid while the page opens and the tab changes, then returns to 255 in the
        // image. The target without a type thus exists during the store, and the SMS tab must not
        // complain about it.
        Image().LineNslTable[FirstLine].Mode = 0x20;
        Open();
        ASSERT_TRUE(page->PageControlLinie->SelectByUser(TFrame_Linie::TabSms));
        Image().LineNslTable[FirstLine].Mode = 255;
        page->Row[0].EditSMSText->setText(c.Text);
        page->Row[0].CBoxSmsAusl->SetItemIndex(c.Trigger);
        page->Row[0].Sms[0]->SetItemIndex(c.Target);
        dialogs.Clear();
        page->TransferData(1);
        EXPECT_EQ(Messages(), QString(c.Message).isEmpty() ? QStringList() : QStringList{c.Message})
            << c.Text;
    }
}

TEST_F(LineRulesTest, StoredChecks) {
    struct Case {
        const char* Name;
        std::function<void(LineRulesTest&)> Setup;
        QString Message;
    };
    const std::vector<Case> cases = {
        {"blocking without release port", [](LineRulesTest& t) { t.Arming(FirstLine, 4, 0); },
         "Linie.MsgBlocksWithPort"},
        {"blocking with release port",
         [](LineRulesTest& t) {
             t.Arming(FirstLine, 4, 0);
             // The release port belongs in Out2; filling that alone is enough to satisfy the
             // check.
             t.Line(FirstLine).Out2 = {1, RujSlot, 1, 10};
         },
         ""},
        {"switching without port", [](LineRulesTest& t) { t.Line(FirstLine + 1).Kind = 3; },
         "Linie.MsgSchaltfWithPort"},
        {"areas arming each other",
         [](LineRulesTest& t) {
             t.Arming(100, 2, 1);
             t.Line(100).KindMask[2] = 1;
             t.Arming(101, 2, 2);
             t.Line(101).KindMask[1] = 1;
         },
         "Linie.MsgBereichError1/2"},
        {"arm release without message", [](LineRulesTest& t) { t.Line(FirstLine + 2).FlagC = 1; },
         "3Allg.MsgNoEventBySU"},
    };
    for (const Case& c : cases) {
        // Each case starts from default lines, so the faults of the previous one cannot add
        // messages.
        SetLineDefaults(Image(), false);
        c.Setup(*this);
        Open();
        dialogs.Clear();
        // Cleared together with the dialogs, so that flag and message can come only from the check
        // that follows.
        form->StoreError = false;
        page->CheckStored(0);
        EXPECT_EQ(form->StoreError, !c.Message.isEmpty()) << c.Name;
        EXPECT_EQ(Messages(), c.Message.isEmpty() ? QStringList() : QStringList{c.Message}) << c.Name;
    }
}

TEST_F(LineRulesTest, BlockingSpecialFunctionAndVirtualLinesNeedNoPort) {
    // The 16th line of a RUJ board with the special-function word.
    Image().BoardSlotTable[RujSlot].Option8 = 1;
    // Record 23 is the board's sixteenth line, 8 + 15, and so row 3 on the page behind Button[3].
    Arming(23, 4, 0);
    Open();
    page->Button[3]->click();
    ASSERT_EQ(page->Row[3].CBoxLiFkt->Text(), "Linie.StrSoFktMl");
    dialogs.Clear();
    page->CheckStored(0);
    EXPECT_TRUE(Messages().isEmpty());

    Image().SystemSettings.MeldgartLock = 1;
    // A blocking line without any port, as in the refused case of StoredChecks, but here it is a
    // virtual line.
    Arming(1, 4, 0);
    Open(0, VirtualLinesBoardKind);
    dialogs.Clear();
    page->CheckStored(0);
    EXPECT_TRUE(Messages().isEmpty());
}

class VirtualLineDialogTest : public LineRulesTest {
protected:
    void SetUp() override {
        LineRulesTest::SetUp();
        Image().SystemSettings.MeldgartLock = 1;
        Options().GroupOption = 1;
        // Virtual line 3: arming in area 2, named; line 40 reports through virtual line 5 of area 5.
        Line(2).Kind = 2;
        Image().VirtualLineTable[2].Mode = 2;
        SetText(Image().VirtualLineTable[2].Text, "Tor");
        Image().VirtualLineTable[4].Mode = 5;
        Line(39).Reference = 5;
        Line(39).Kind = 2;
    }
};

TEST_F(VirtualLineDialogTest, PlusOpensTheChosenVirtualLineOnly) {
    Open();
    page->Row[0].CBoxVritLi->SetItemIndex(0);
    page->Row[1].CBoxVritLi->SetItemIndex(3);
    std::vector<int> opened;
    // One handler serves both clicks. Row 0 has no virtual line chosen, so its button must open
    // nothing, and the list ends up with the single entry 3.
    gui::WhenModal([&](QWidget* dialog) {
        auto* virtualDialog = dynamic_cast<TFormVirtuelleLi*>(dialog);
        ASSERT_NE(virtualDialog, nullptr);
        opened.push_back(virtualDialog->VirtualLine);
        ASSERT_NE(virtualDialog->HostedPage, nullptr);
        virtualDialog->HostedPage->Row[0].EditLiTxt->setText("Haupttor");
        gui::Click(virtualDialog->ButtonSpeichern);
    });
    gui::Click(Find<QPushButton>("ButtonVirtCfg1"));
    gui::Click(Find<QPushButton>("ButtonVirtCfg2"));
    EXPECT_EQ(opened, std::vector<int>{3});
    EXPECT_EQ(FieldText(Image().VirtualLineTable[2].Text), "Haupttor");
    // The row's box has to show the new name at once, although the page behind the dialog is not
    // opened again.
    EXPECT_EQ(page->Row[1].CBoxVritLi->Text(), "3:Haupttor");
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(VirtualLineDialogTest, SaveClashKeepsDialogAndArea) {
    Open();
    TFormVirtuelleLi dialog(page.get(), 3);
    dialog.show();
    ASSERT_NE(dialog.HostedPage, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Linie.FormNameLiVirt");
    ComboBox* area = dialog.HostedPage->Row[0].CBoxBereich;
    ASSERT_EQ(area->ItemIndex(), 2);
    area->SetItemIndex(5);
    gui::Click(dialog.ButtonSpeichern);
    EXPECT_EQ(Messages(), QStringList{"Linie.MsgNurEineBlSuJeBereich"});
    EXPECT_EQ(area->ItemIndex(), 2);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Image().VirtualLineTable[2].Mode, 2);
    // Area 4 is free, so the same dialog can now be saved, and it closes.
    area->SetItemIndex(4);
    gui::Click(dialog.ButtonSpeichern);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Image().VirtualLineTable[2].Mode, 4);
}

TEST_F(VirtualLineDialogTest, CloseStoresNothing) {
    Open();
    TFormVirtuelleLi dialog(page.get(), 3);
    dialog.show();
    dialog.HostedPage->Row[0].EditLiTxt->setText("anders");
    gui::Click(dialog.ButtonAbbrechen);
    // Closing destroys the hosted page and clears the pointer, so its rows can be reached only
    // before the click.
    EXPECT_EQ(dialog.HostedPage, nullptr);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(FieldText(Image().VirtualLineTable[2].Text), "Tor");
}

} // namespace
