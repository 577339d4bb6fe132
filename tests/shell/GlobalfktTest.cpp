/*
 * Tests the helpers of Global_Fkt: key filters, text and number conversions, input checks that
 * report to the user, and functions that read or change the main window. The fixture builds a
 * TMainForm for each test and calls the helper object that this form exposes. A typical test sets
 * public state on the form or a control, calls a helper, and reads the result from its return
 * value, a widget, the recorded dialogs or the trace log. Many tests run a table of rows against
 * the same form, so their loops reset flags, texts and dialogs that an earlier row may have
 * changed.
 */
#include "shell/Globalfkt.h"

#include "common/LanguageTexts.h"
#include "shell/Main.h"
#include "tests/shell/ShellFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <sstream>

namespace {

// Googletest creates a new fixture object for each test, so a test may overwrite PathNames or
// flags of the form without restoring them.
class GlobalfktTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        form = std::make_unique<TMainForm>(Directory(), QString());
        gf = form->GlobalFkt;
    }

    // Trace lines written so far, without their time prefix.
    std::vector<std::string> TraceTexts() const {
        std::vector<std::string> texts;
        // The log is read while the form is still alive, so a test has to call StartTrace before
        // it logs the lines it wants to see here.
        std::istringstream log(TempDir::ReadFile(dir / "QX2Konf.log"));
        for (std::string line; std::getline(log, line);) {
            // The text begins after a run of five spaces, which the helper expects in each line.
            // getline removes the LF but leaves the CR, so 6 is subtracted: 5 for the spaces and 1
            // for the CR. With "T     P:eins" plus CR, the size is 13 and the gap is at 1, so
            // substr(6, 6) gives "P:eins".
            const auto text = line.find("     ");
            texts.push_back(line.substr(text + 5, line.size() - text - 6)); // without the CR
        }
        return texts;
    }
    void StartTrace() {
        form->Trace().SetLevel(1);
        form->Trace().SetWriteDirect(true);
    }

    std::unique_ptr<TMainForm> form;
    // Copied from the form in SetUp and not owned by the fixture.
    Global_Fkt* gf = nullptr;
};

// Opens the language file again for each lookup, so the expected text comes straight from disk and
// not from anything the form has loaded.
QString Lang(const char* section, const char* key, const std::filesystem::path& file) {
    return QString::fromStdString(LanguageTexts(file).Text(section, key));
}

} // namespace

TEST_F(GlobalfktTest, ConstructorReadsPathNamesAndMessages) {
    const auto file = dir / "KorvelNG.txt";
    // The order has to follow the indexes of PathNames, because entry i is compared with key i. A
    // new path name needs its key at the same position here.
    const char* const pathKeys[] = {"QXTYP_ISDN", "QXTYP_GSM",  "QXTYP_IP",  "QXTYP_X31",
                                    "QXTYP_PSTN", "QXTYP_GPRS", "QXTYP_UMTS"};
    for (int i = 0; i < Global_Fkt::PathNameCount; ++i) {
        EXPECT_EQ(gf->PathNames[i], Lang("MainForm", pathKeys[i], file)) << pathKeys[i];
        // If a key were absent, both sides of the comparison above would hold the same marker and
        // agree. Ruling out "**" makes sure that a real text was found.
        EXPECT_NE(gf->PathNames[i], "**") << pathKeys[i];
    }
    const std::pair<const QString*, const char*> messages[] = {
        {&gf->MsgKndgesperrt, "MsgKndgesperrt"}, {&gf->MsgZielCfgError, "MsgZielCfgError"},
        {&gf->MsgDateiError, "MsgDateiError"},   {&gf->MsgOnlyNumeric, "MsgOnlyNumeric"},
        {&gf->MsgCfgPwdError, "MsgCfgPwdError"}, {&gf->MsgDHCPFirstChar, "MsgDHCPFirstChar"},
    };
    for (const auto& [text, key] : messages) {
        EXPECT_EQ(*text, Lang("Allg", key, file)) << key;
        EXPECT_NE(*text, "**") << key;
    }
}

// Types a mixed string through each filter and compares what is left in the control, which shows
// that a refused key is dropped without stopping the ones after it.
TEST_F(GlobalfktTest, KeyFiltersOnLineEdits) {
    using F = Global_Fkt::KeyFilter;
    struct Case {
        F filter;
        const char* typed;
        const char* text;
    };
    // HostName and DomainName get the same input and differ in the dot alone. BlockNameChars works
    // the other way round: it refuses letters, digits and the minus, so "ab1-.,+ Z" leaves ".,+ "
    // including the space.
    const Case cases[] = {
        {F::Digits, "12ab-3.4 ", "1234"},
        {F::Hex, "0aFgZ9x", "0aF9"},
        {F::DialDigits, "12*#,a", "12*#"},
        {F::DialPause, "1,2*#p.", "1,2*#"},
        {F::HostName, "ab-C9.x_y z", "ab-C9xyz"},
        {F::DomainName, "ab-C9.x_y z", "ab-C9.xyz"},
        {F::IpAddress, "192.168.0.1:80x/", "192.168.0.1:80"},
        {F::BlockNameChars, "ab1-.,+ Z", ".,+ "},
    };
    for (const Case& c : cases) {
        // A new control for each row keeps the filter of the previous row from acting on this one.
        QLineEdit edit;
        Global_Fkt::InstallKeyFilter(&edit, c.filter);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.text) << c.typed;
    }
}

TEST_F(GlobalfktTest, BackspaceCopyAndPasteThroughTheFilters) {
    using F = Global_Fkt::KeyFilter;
    struct Case {
        F filter;
        bool editKeys; // Ctrl+C and Ctrl+V pass
        bool backspace;
    };
    // IpAddress lets Backspace through but refuses copy and paste by keyboard. BlockNameChars
    // refuses all three.
    const Case cases[] = {
        {F::Digits, true, true},     {F::Hex, true, true},
        {F::DialDigits, true, true}, {F::DialPause, true, true},
        {F::HostName, true, true},   {F::DomainName, true, true},
        {F::IpAddress, false, true}, {F::BlockNameChars, false, false},
    };
    for (const Case& c : cases) {
        const int row = static_cast<int>(c.filter);
        QLineEdit edit;
        // Two characters are enough to tell one deletion from none: "*" remains if Backspace
        // passes, "**" if it is refused.
        edit.setText("**");
        Global_Fkt::InstallKeyFilter(&edit, c.filter);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        EXPECT_EQ(edit.text(), c.backspace ? "*" : "**") << row;

        QApplication::clipboard()->setText("pasted");
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        // The text left by the Backspace step is still in front, so a passed paste gives "*pasted"
        // and the check looks at the end only.
        EXPECT_EQ(edit.text().endsWith("pasted"), c.editKeys) << row;

        edit.setText("copy me");
        edit.selectAll();
        // A known clipboard text makes a refused copy visible, because "before" then stays in
        // place.
        QApplication::clipboard()->setText("before");
        QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.editKeys ? "copy me" : "before") << row;
    }
}

TEST_F(GlobalfktTest, KeysThatTypeNothingReachTheControl) {
    QLineEdit edit;
    edit.setText("123");
    Global_Fkt::InstallKeyFilter(&edit, Global_Fkt::KeyFilter::Digits);
    // Home puts the cursor before the 1, Delete turns "123" into "23", Right moves behind the 2,
    // and the typed 9 gives "293". If the filter swallowed one of these keys, the result would
    // differ.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClicks(&edit, "9");
    EXPECT_EQ(edit.text(), "293");
}

// Calls the filter functions directly, without a control. The key is passed by reference: an
// accepted key stays as it is, a refused one becomes character 0, and the returned bool has to
// agree with that.
TEST_F(GlobalfktTest, FilterMembersSetARefusedKeyToZero) {
    struct Case {
        bool (*filter)(QChar&);
        char16_t key;
        bool passes;
    };
    // The plain numbers are control codes, which the filters have to decide on as well. The umlaut
    // is no name character for either side: the domain filter refuses it, while the blocking
    // filter lets it pass.
    const Case cases[] = {
        {&Global_Fkt::FilterKeyDigits, u'7', true},
        {&Global_Fkt::FilterKeyDigits, u'a', false},
        {&Global_Fkt::FilterKeyDigits, 22, true},
        {&Global_Fkt::FilterKeyDigits, 1, false},
        {&Global_Fkt::FilterKeyHex, u'f', true},
        {&Global_Fkt::FilterKeyHex, u'g', false},
        {&Global_Fkt::FilterKeyDialDigits, u'#', true},
        {&Global_Fkt::FilterKeyDialDigits, u',', false},
        {&Global_Fkt::FilterKeyDialPause, u',', true},
        {&Global_Fkt::FilterKeyHostName, u'.', false},
        {&Global_Fkt::FilterKeyDomainName, u'.', true},
        {&Global_Fkt::FilterKeyDomainName, u'\u00e4', false},
        {&Global_Fkt::BlockKeyNameChars, u'-', false},
        {&Global_Fkt::BlockKeyNameChars, 8, false},
        {&Global_Fkt::BlockKeyNameChars, u'\u00e4', true},
    };
    for (const Case& c : cases) {
        // The filter may overwrite its argument, so it works on a copy and the row keeps the
        // original for the comparison.
        QChar key(c.key);
        EXPECT_EQ(c.filter(key), c.passes) << int(c.key);
        EXPECT_EQ(key, c.passes ? QChar(c.key) : QChar(0)) << int(c.key);
    }
    // FilterKeyIpAddress is judged by the key alone, hence the separate table. Code 8 stays while
    // 3 and 22 become 0.
    const std::pair<char16_t, bool> ipKeys[] = {
        {u':', true}, {u'a', false}, {8, true}, {3, false}, {22, false}};
    for (const auto& [typed, kept] : ipKeys) {
        QChar key(typed);
        Global_Fkt::FilterKeyIpAddress(key);
        EXPECT_EQ(key, kept ? QChar(typed) : QChar(0)) << int(typed);
    }
}

// Runs the same texts through four checks that differ in their side effects. IsDigitsOnly just
// answers, ResetIfNotDigits silently puts in the given replacement, and CheckDigitsOnly empties
// the control and shows MsgOnlyNumeric. For CheckMaskEditDigitsOnly the answer and the number of
// messages are compared.
TEST_F(GlobalfktTest, DigitValidators) {
    struct Case {
        const char* text;
        bool digits;
    };
    // An empty text counts as valid, so an optional field may stay blank. Arabic-Indic digits are
    // refused although Unicode classes them as digits, and so are a sign and a space.
    const Case cases[] = {{"0123456789", true},    {"", true},   {"12a", false}, {"1 2", false},
                          {"\u0661\u0662", false}, {"-1", false}};
    for (const Case& c : cases) {
        QLineEdit edit(QString::fromUtf8(c.text));
        EXPECT_EQ(Global_Fkt::IsDigitsOnly(&edit), c.digits) << c.text;
        Global_Fkt::ResetIfNotDigits(&edit, "5");
        EXPECT_EQ(edit.text(), c.digits ? QString::fromUtf8(c.text) : "5") << c.text;
        // Holds for later rows too, because the dialogs are cleared before the loop goes on.
        EXPECT_TRUE(dialogs.Shown().empty());

        // The previous call may have replaced the text with "5", so the input is restored before
        // the next check.
        edit.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(gf->CheckDigitsOnly(&edit), c.digits) << c.text;
        EXPECT_EQ(edit.text(), c.digits ? QString::fromUtf8(c.text) : "") << c.text;
        EXPECT_EQ(dialogs.MessageTexts(), c.digits ? QStringList{} : QStringList{gf->MsgOnlyNumeric})
            << c.text;
        dialogs.Clear();

        edit.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(gf->CheckMaskEditDigitsOnly(&edit), c.digits) << c.text;
        EXPECT_EQ(dialogs.MessageTexts().size(), c.digits ? 0 : 1) << c.text;
        dialogs.Clear();
    }
}

TEST_F(GlobalfktTest, DigitsOrAllowedClearsTheControlItChecked) {
    QLineEdit control("12*#");
    QLineEdit maskEdit("9x");
    // The flag picks the control to check: false takes the first, true the mask edit. The last
    // argument lists characters allowed besides digits, so "12*#" passes.
    EXPECT_TRUE(gf->CheckDigitsOrAllowed(false, &control, &maskEdit, "*#"));
    EXPECT_FALSE(gf->CheckDigitsOrAllowed(true, &control, &maskEdit, "*#"));
    // The failed check on the mask edit must leave the other control alone, even though both were
    // passed in.
    EXPECT_EQ(control.text(), "12*#");
    EXPECT_EQ(maskEdit.text(), "");
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{gf->MsgOnlyNumeric});

    // The comma is not in the allowed list, so this time the first control is the one that is
    // emptied.
    control.setText("1,2");
    EXPECT_FALSE(gf->CheckDigitsOrAllowed(false, &control, &maskEdit, "*#"));
    EXPECT_EQ(control.text(), "");
}

// A refused name brings a message and moves the focus back to the field, but the text is kept for
// correction, unlike in the digit checks.
TEST_F(GlobalfktTest, FirstCharLetterSendsTheFocusBack) {
    QWidget window;
    auto* name = new QLineEdit(&window);
    name->setObjectName("EditName");
    auto* other = new QLineEdit(&window);
    window.show();
    // Qt reports a focus widget only for the active window, so the focus checks below depend on
    // this call.
    QApplication::setActiveWindow(&window);
    struct Case {
        const char* text;
        bool hover;
        bool valid;
    };
    // Empty input is valid, and an umlaut does not count as a letter here. In the last row
    // "1Server" passes because the pointer is over the Back button, so the user can leave the page
    // without a message.
    const Case cases[] = {
        {"Server1", false, true},  {"z", false, true},   {"", false, true},
        {"1Server", false, false}, {"-a", false, false}, {"\u00c4rzte", false, false},
        {"1Server", true, true},
    };
    for (const Case& c : cases) {
        dialogs.Clear();
        // The focus starts on the other field, so finding it on name afterwards proves that the
        // check moved it.
        other->setFocus();
        form->BackButtonHover = c.hover;
        name->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(gf->CheckFirstCharLetter(name), c.valid) << c.text;
        EXPECT_EQ(dialogs.MessageTexts(), c.valid ? QStringList{} : QStringList{gf->MsgDHCPFirstChar})
            << c.text;
        EXPECT_EQ(QApplication::focusWidget() == name, !c.valid) << c.text;
        EXPECT_EQ(name->text(), QString::fromUtf8(c.text)) << "the text stays";
    }
}

TEST_F(GlobalfktTest, MarkConfigurationModified) {
    struct Case {
        const char* name;
        bool tracking;
        bool doNotEnable;
        int lockState;
        bool subPageDialog;
        bool saveAndModified;
        bool back;
    };
    // Saving and going back are decided separately. No tracking, the keep-disabled flag or lock
    // state 1 suppresses both, while lock state 2 blocks neither. An open sub-page dialog holds
    // back just the Back side, so the change still counts as modified.
    const Case cases[] = {
        {"plain", true, false, 0, false, true, true},
        {"page loading", false, false, 0, false, false, false},
        {"save and back kept disabled", true, true, 0, false, false, false},
        {"customer locked", true, false, 1, false, false, false},
        {"other lock word", true, false, 2, false, true, true},
        {"sub-page dialog open", true, false, 0, true, true, false},
    };
    for (const Case& c : cases) {
        // Both flags and both buttons start switched off, otherwise a value set by an earlier row
        // could pass for the result of this one.
        form->Modified = form->BackPossible = false;
        form->BitBtnSpeichern->setEnabled(false);
        form->BitBtnBack->setEnabled(false);
        form->ChangeTracking = c.tracking;
        form->DoNotEnableSaveBack = c.doNotEnable;
        form->WorkingOptionBlock.LockState = c.lockState;
        form->SubPageDialogOpen = c.subPageDialog;
        gf->MarkConfigurationModified();
        EXPECT_EQ(form->Modified, c.saveAndModified) << c.name;
        EXPECT_EQ(form->findChild<QPushButton*>("BitBtnSpeichern")->isEnabled(), c.saveAndModified) << c.name;
        EXPECT_EQ(form->BackPossible, c.back) << c.name;
        EXPECT_EQ(form->findChild<QPushButton*>("BitBtnBack")->isEnabled(), c.back) << c.name;
    }
}

TEST_F(GlobalfktTest, ClearHelpersUndoTheirFlags) {
    // Without change tracking the next call would set nothing, and the clear helpers would have
    // nothing to undo.
    form->ChangeTracking = true;
    gf->MarkConfigurationModified();
    // Back is cleared first, while the modified state is still set, to show that neither helper
    // touches the other's flag or button.
    gf->ClearBackFlag();
    EXPECT_FALSE(form->BackPossible);
    EXPECT_FALSE(form->BitBtnBack->isEnabled());
    EXPECT_TRUE(form->Modified);
    EXPECT_TRUE(form->BitBtnSpeichern->isEnabled());
    gf->ClearModifiedFlag();
    EXPECT_FALSE(form->Modified);
    EXPECT_FALSE(form->BitBtnSpeichern->isEnabled());

    form->StoreError = form->GsmVoiceFlag = form->IpWanFlag = true;
    // Set again so that the last check can show that clearing the error flags leaves the modified
    // state alone.
    form->Modified = true;
    gf->ClearDocumentErrorFlags();
    EXPECT_FALSE(form->StoreError || form->GsmVoiceFlag || form->IpWanFlag);
    EXPECT_TRUE(form->Modified);
}

TEST_F(GlobalfktTest, InsertPathNamesByConfigurationType) {
    // One letter for each index of PathNames, in the order of the keys in the constructor test: A
    // replaces the PSTN name, R the GPRS name and U the UMTS name.
    const QString names[] = {"I", "G", "P", "X", "A", "R", "U"};
    std::copy(std::begin(names), std::end(names), gf->PathNames);
    // The position is the configuration type, and each entry shows first path plus second path.
    // Type 2 gives "I+P". Types 6, 9 and 10 have no second path, so %2 becomes "----".
    const char* const expected[] = {"I+X",    "I+G", "I+P", "P+G",    "A+G",    "A+P",
                                    "A+----", "P+R", "I+R", "P+----", "G+----", "U+G"};
    for (int type = 0; type < 12; ++type) {
        form->WorkingImage.SystemTypeWords.ConfigType = type;
        EXPECT_EQ(gf->InsertPathNames("%1+%2"), expected[type]) << type;
    }
    form->WorkingImage.SystemTypeWords.ConfigType = 2;
    // The placeholders may come in either order, but just the first %1 is replaced and the second
    // stays in the text.
    EXPECT_EQ(gf->InsertPathNames("%2 vor %1, %1"), "P vor I, %1");
    EXPECT_EQ(gf->InsertPathNames("ohne"), "ohne");
}

TEST_F(GlobalfktTest, TextHelpers) {
    gf->PathNames[Global_Fkt::PathIp] = "IP-Weg";
    // The number goes behind the two letters "IP" of the first occurrence of the path name. The
    // second occurrence stays unchanged, and so does a text that does not contain the name.
    EXPECT_EQ(gf->InsertIpPathNumber("Über IP-Weg und IP-Weg", 2), "Über IP2-Weg und IP-Weg");
    EXPECT_EQ(gf->InsertIpPathNumber("Über GSM", 2), "Über GSM");
    EXPECT_EQ(gf->InsertIpPathNumber("IP-Weg", 12), "IP12-Weg");

    EXPECT_EQ(Global_Fkt::ReplacePlaceholder("a %s b %s", "%s", "X"), "a X b %s");
    // The whole placeholder is searched for, but two characters are cut out: "%xyz" is found in
    // "a%xyzb", "%x" goes, and "yzb" stays behind the inserted 1.
    EXPECT_EQ(Global_Fkt::ReplacePlaceholder("a%xyzb", "%xyz", "1"), "a1yzb") << "always two characters go";
    EXPECT_EQ(Global_Fkt::ReplacePlaceholder("nichts", "%s", "X"), "nichts");
    EXPECT_EQ(Global_Fkt::ExpandLineBreaks("a$b$$"), "a\nb\n\n");

    // The first character is a type mark with code 1 or 2, not a digit. It is replaced by "QXII-"
    // or "QXNG-". A number that begins with the digit 1 has no such mark and is returned as it is.
    EXPECT_EQ(Global_Fkt::FormatSerialNumber(QString(QChar(1)) + "1234"), "QXII-1234");
    EXPECT_EQ(Global_Fkt::FormatSerialNumber(QString(QChar(2)) + "77"), "QXNG-77");
    EXPECT_EQ(Global_Fkt::FormatSerialNumber("1234"), "1234");
    EXPECT_EQ(Global_Fkt::FormatSerialNumber(""), "");
}

TEST_F(GlobalfktTest, LogMultiLineTextWritesOneLinePerPiece) {
    StartTrace();
    // An empty text writes no line at all, so the expected list starts with the second call.
    gf->LogMultiLineText("P:", "");
    gf->LogMultiLineText("P:", "eins\r\nzwei\r\n\r\ndrei");
    gf->LogMultiLineText("Q:", "vier\r\n");
    // The split happens at the CR, and the character after it is dropped whatever it is, here the
    // X. The ü is expected as the single byte FC, since the log is not written in UTF-8.
    gf->LogMultiLineText("R:", "fünf\rXsechs");
    EXPECT_EQ(TraceTexts(),
              (std::vector<std::string>{"P:eins", "P:zwei", "P:drei", "Q:vier", "R:f\xfcnf", "R:sechs"}));
}

TEST_F(GlobalfktTest, LineAddressNamesTheBoardSlot) {
    form->BoardRangeTable[0] = {1, 1, 8, 1, 2};
    form->BoardRangeTable[1] = {2, 9, 23, 3, 10};
    form->BoardRangeTable[2] = {7, 24, 39, 0, 0};
    const std::pair<int, const char*> cases[] = {
        {1, "(Ger:0 Adr:1)"},   {8, "(Ger:0 Adr:8)"},   {9, "(Ger:1 Adr:1)"},
        {23, "(Ger:1 Adr:15)"}, {39, "(Ger:2 Adr:16)"}, {40, ""},
    };
    for (const auto& [line, text] : cases) {
        EXPECT_EQ(gf->FormatLineAddress(line), text) << line;
    }
}

TEST_F(GlobalfktTest, SerialNumberInTheStatusBar) {
    auto& serial = form->WorkingOptionBlock.CustomerRecord.SerialNumber;
    // The literal is split after \xc4 because a hex escape would otherwise take the following 1 as
    // another digit. The byte C4 has to appear as Ä, and an empty number as four dashes.
    const std::pair<std::string, const char*> cases[] = {{"", "S/N: ----"},
                                                         {"1234", "S/N: 1234"},
                                                         {"12345678", "S/N: 12345678"},
                                                         {"\xc4"
                                                          "1",
                                                          "S/N: Ä1"}};
    for (const auto& [bytes, shown] : cases) {
        // The copy below adds no terminator, so without zeroing, a shorter number would keep the
        // tail of the previous one.
        std::memset(serial, 0, sizeof serial);
        std::memcpy(serial, bytes.data(), std::min(bytes.size(), sizeof serial));
        gf->ShowSerialNumber();
        EXPECT_EQ(form->StatusPanelText(4), QString::fromUtf8(shown)) << bytes;
    }
    // The longest number shows whole in the window of its layout size.
    std::memcpy(serial, "12345678", 8);
    gf->ShowSerialNumber();
    form->resize(1015, 755);
    form->show();
    // Lets Qt carry out the layout, so that the panel has its final width when it is measured.
    QApplication::processEvents();
    const auto* panel = form->findChild<QLabel*>("StatusBarPanel4");
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()));
}

TEST_F(GlobalfktTest, MeasurementSteps) {
    struct Case {
        int step;
        int fine;
        int status;
        int level;
    };
    // The fine value decides within step 1: 5 gives level 0 and 6 gives level 1. Neighbouring
    // steps can share a level, as 15 and 16 do with 14. The status can outweigh the step: step 20
    // gives 18 with status 1, but 1 with status 2, 3 or 254.
    const Case cases[] = {
        {1, 5, 255, 0},   {1, 6, 255, 1},   {2, 0, 255, 1},   {15, 0, 255, 14}, {16, 0, 255, 14},
        {21, 0, 255, 19}, {22, 0, 255, 19}, {30, 0, 255, 27}, {31, 0, 255, 31}, {0, 0, 255, 0},
        {20, 0, 2, 1},    {20, 0, 3, 1},    {20, 0, 254, 1},  {20, 0, 1, 18},   {1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Global_Fkt::ConvertMeasurementStep(c.step, c.fine, c.status), c.level)
            << c.step << " " << c.fine << " " << c.status;
    }
}

TEST_F(GlobalfktTest, ConversionsTakeTheWindowsBytesOfTheText) {
    EXPECT_EQ(Global_Fkt::HexByteToText(0x0A), "0A");
    EXPECT_EQ(Global_Fkt::HexTextToByte(" c"), 0x0C);
    EXPECT_EQ(Global_Fkt::DigitsToNibbles("0815"), 0x0815u);
    // Each nibble is added to the character 0, so the value 10 becomes a colon and not an A. The
    // result is padded to six places.
    EXPECT_EQ(Global_Fkt::NumberToNibbleDigits(0xA1), "0000:1");
    // Two digits share a byte, the first in the high half. The ä left over at the end yields FF.
    EXPECT_EQ(Global_Fkt::DialStringToBcd("0891ä"), (std::vector<std::uint8_t>{0x08, 0x91, 0xFF}));
    const std::uint8_t bytes[] = {0xFF, 0xFF};
    // 255 + 255 is 510, or 1FE, which shows that the sum is not cut to one byte.
    EXPECT_EQ(Global_Fkt::ByteSum16(bytes), 0x1FE);

    // Scrambling is its own inverse and keeps the length. The samples include a control character
    // and the euro sign, whose Windows byte differs from its Unicode number.
    for (const QString& password :
         {QString("Gerät-123"), QString("x") + QChar(0x1F) + "y", QString("€uro")}) {
        const QString scrambled = Global_Fkt::ScrambleText(password);
        EXPECT_EQ(scrambled.size(), password.size()) << password.toStdString();
        EXPECT_NE(scrambled, password);
        EXPECT_EQ(Global_Fkt::ScrambleText(scrambled), password) << password.toStdString();
    }
}

TEST_F(GlobalfktTest, AddressChecksOnTexts) {
    EXPECT_TRUE(Global_Fkt::ParseIpAddress("1.2.3.4:80:9", false));
    // Port 0 is refused unless the second argument permits it.
    EXPECT_FALSE(Global_Fkt::ParseIpAddress("1.2.3.4:0", false));
    EXPECT_TRUE(Global_Fkt::ParseIpAddress("1.2.3.4:0", true));
    EXPECT_FALSE(Global_Fkt::ParseIpAddress("1.2.3.٤:80", false)) << "a digit of another script is no digit";
    EXPECT_FALSE(Global_Fkt::LooksLikeIpAddress("server.de:80"));
    // This check is looser than ParseIpAddress: three number groups are enough, while a host name
    // with a port is not taken for an address.
    EXPECT_TRUE(Global_Fkt::LooksLikeIpAddress("1.2.3:4:5"));
    EXPECT_TRUE(Global_Fkt::IsValidPortSuffix("host:8080"));
    EXPECT_TRUE(Global_Fkt::IsValidNetmask({"255", "255", "255", "0"}));
    // A mask ending in 254 is refused although its bits are contiguous.
    EXPECT_FALSE(Global_Fkt::IsValidNetmask({"255", "255", "255", "254"}));
    EXPECT_TRUE(
        Global_Fkt::IsSameNetwork({"10", "1", "2", "3"}, {"255", "255", "0", "0"}, {"10", "1", "9", "9"}));
    // The mask keeps 10 and 1 and clears the rest. Both addresses in the check above reduce to
    // this same 10.1.0.0.
    EXPECT_EQ(Global_Fkt::FormatNetworkAddress({"10", "1", "2", "3"}, {"255", "255", "0", "0"}), "10.1.0.0");
}

TEST_F(GlobalfktTest, DeviceClockText) {
    struct Case {
        const char* date;
        const char* time;
        const char* sentDate;
        const char* sentTime;
    };
    // The date is taken from the first text and the time from the second, even when both hold date
    // and time: the last row sends 19:05:07, not 09:05:00. Day, month and hour are padded to two
    // digits, and the year 11 becomes 2011.
    const Case cases[] = {
        {"2011-06-21", "9:05:00", "21.06.2011", "09:05:00"},
        {"1.6.11", "12:00:00", "01.06.2011", "12:00:00"},
        {"21.06.2011", "09:05:00", "21.06.2011", "09:05:00"},
        {"1.12.2011", "23:59:59", "01.12.2011", "23:59:59"},
        {"21.6.2011", "0:00:00", "21.06.2011", "00:00:00"},
        {"21.06.2011 09:05:00", "21.06.2011 9:05:00", "21.06.2011", "09:05:00"},
        {"2011-06-21 09:05:00", "2011-06-21 19:05:07", "21.06.2011", "19:05:07"},
    };
    StartTrace();
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        gf->SendDeviceDateTime(c.date, c.time);
        expected.push_back(std::string("Datum:") + c.sentDate);
        expected.push_back(std::string("Zeit:") + c.sentTime);
    }
    // The log grows over all rows, so it is compared once at the end. This also fixes the order,
    // date before time for each row.
    EXPECT_EQ(TraceTexts(), expected);
}

TEST_F(GlobalfktTest, ComPortsFromTheSystemAndTheSettings) {
    struct Case {
        const char* name;
        std::vector<std::string> uarts; // ttyS devices with a UART
        std::vector<std::string> others;
        std::string settings;
        QStringList items;
        QString selected;
    };
    // Ports come from device folders and from ComN=1 entries, merged without duplicates and sorted
    // by number. ttyS0 becomes COM1, ttyUSB1 COM18 and ttyACM0 COM33. Entries above ComAnz or
    // above 49 are ignored. The stored ComPort is selected in either letter case, and if it is not
    // in the list the first entry is taken.
    const Case cases[] = {
        {"merged and sorted",
         {"ttyS2", "ttyS0"},
         {},
         "[COM]\r\nComAnz=4\r\nCom4=1\r\nCom2=0\r\nComPort=COM3\r\n",
         {"COM1", "COM3", "COM4"},
         "COM3"},
        {"listed once", {"ttyS11"}, {}, "[COM]\r\nComAnz=12\r\nCom12=1\r\n", {"COM12"}, "COM12"},
        {"last port gone",
         {"ttyS0"},
         {"ttyUSB1"},
         "[COM]\r\nComAnz=3\r\nCom3=1\r\nComPort=COM7\r\n",
         {"COM1", "COM3", "COM18"},
         "COM1"},
        {"beyond 49",
         {},
         {},
         "[COM]\r\nComAnz=60\r\nCom0=1\r\nCom49=1\r\nCom55=1\r\nComPort=COM55\r\n",
         {"COM0", "COM49"},
         "COM0"},
        {"up to ComAnz only", {}, {}, "[COM]\r\nComAnz=2\r\nCom3=1\r\nCom2=1\r\n", {"COM2"}, "COM2"},
        {"settings alone", {}, {"ttyACM0"}, "[COM]\r\nComPort=com33\r\n", {"COM33"}, "COM33"},
        {"no port", {}, {}, "", {}, ""},
    };
    for (const Case& c : cases) {
        TempDir ttyClass;
        for (const auto& device : c.uarts) {
            std::filesystem::create_directory(ttyClass / device);
            // The ttyS folders get a type file, which marks a UART. The USB and ACM folders have
            // none and are still listed.
            TempDir::WriteFile(ttyClass / device / "type", "4\n");
        }
        for (const auto& device : c.others) {
            std::filesystem::create_directory(ttyClass / device);
        }
        // Written after the form was built, so ListComPorts has to read the settings file at the
        // time of the call.
        TempDir::WriteFile(dir / "KorvelNG.ini", c.settings);
        gf->SerialDeviceFolder = ttyClass.Path();
        QComboBox combo;
        // Old entries that must be gone afterwards, since the list is rebuilt and not extended.
        combo.addItems({"COM9", "alt"});
        gf->ListComPorts(&combo);
        QStringList items;
        for (int i = 0; i < combo.count(); ++i) {
            items << combo.itemText(i);
        }
        EXPECT_EQ(items, c.items) << c.name;
        EXPECT_EQ(combo.currentText(), c.selected) << c.name;
        // Without ports both sides are -1: an empty combo box has no current index, and the empty
        // name is not found in the empty list.
        EXPECT_EQ(combo.currentIndex(), c.items.indexOf(c.selected)) << c.name;
    }
}
