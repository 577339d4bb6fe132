/*
 * Lets a test play the device and the user for the check panels. The frame talks to a host that
 * passes most calls on to the real form but keeps session requests, password questions and log
 * lines for the test. A test sets the boxes, queues password answers and clicks start, reads the
 * requests, then feeds in a result record and looks at labels, colours and message windows. The
 * frame's clock is a manual one, and the frame is destroyed before the form it sits on.
 */
#pragma once

// The service view on the real main window, with the main window's session dispatcher and password
// dialog replaced by a recorder: the check panels' requests are read from it, and result records
// are fed to the frame as the session hands them over.
#include "link/ManualSessionClock.h"
#include "service/Framehlpdsk.h"
#include "service/Hlpdskwartung.h"
#include "service/ServiceViewHost.h"
#include "shell/Globalfkt.h"
#include "tests/service/TestDestinations.h"
#include "tests/support/PageHarness.h"
#include "widgets/ComboBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <deque>

// One request through the dispatcher.
struct SentRequest {
    int Action;
    int SubCode;
    int Flag;
    // Texts sent along with the request. For a password request these are five entries: the
    // scrambled password, two texts and two empty strings.
    QStringList Texts;
    bool operator==(const SentRequest&) const = default;
};

// Used by the test framework to print a mismatch. A password request for group 7, code 16 with
// "geheim" and no further texts reads (5, 7, 16, [xzwzvr||||]).
inline std::ostream& operator<<(std::ostream& out, const SentRequest& r) {
    return out << "(" << r.Action << ", " << r.SubCode << ", " << r.Flag << ", ["
               << r.Texts.join("|").toStdString() << "])";
}

// Everything goes to the main window but the dispatcher, the password dialog and the log.
class RecordingHost : public ServiceViewHost {
public:
    // The form is referenced, not owned, and has to be alive whenever a forwarded call is made.
    explicit RecordingHost(TMainForm& form) : form_(form) {}

    // Filled by SessionCommand and by confirmed password questions alike, in the order of the
    // calls, so a test can check the sequence across both.
    std::vector<SentRequest> Sent;
    // The answers of the password dialog: the typed password, or none for a cancel.
    std::deque<std::optional<QString>> PasswordAnswers;
    // Counts questions, including those that end in a cancel, so a test can tell a kept password
    // from one asked for again.
    int PasswordAsked = 0;
    QStringList Log;

    QString LanguageFile() const override { return form_.LanguageFile(); }
    QString SettingsFile() const override { return form_.SettingsFile(); }
    bool ServiceCentreMode() const override { return form_.ServiceCentreMode(); }
    bool AlarmBoxMode() const override { return form_.AlarmBoxMode(); }
    bool SpecialFunctionMode() const override { return form_.SpecialFunctionMode(); }
    bool GofDeviceFlag() const override { return form_.GofDeviceFlag(); }
    // Hands out the form's own image and not a copy, so what a test changes in the form is seen by
    // the frame.
    const ConfigImage& WorkingConfiguration() const override { return form_.WorkingImage; }
    const OptionBlock& WorkingOptions() const override { return form_.WorkingOptionBlock; }
    QStringList NodeNames() const override { return form_.NodeNames(); }
    QTreeWidget* ServiceTree() override { return form_.ServiceTree(); }
    bool MainImageVisible() const override { return form_.MainImageVisible(); }
    void SetMainImageVisible(bool visible) override { form_.SetMainImageVisible(visible); }
    void SetHelpContext(int context) override { form_.SetHelpContext(context); }
    void UpdateServiceCenterMenu(bool callEnabled, bool modeRequired) override {
        form_.UpdateServiceCenterMenu(callEnabled, modeRequired);
    }
    QString ReplacePlaceholder(const QString& text, const QString& placeholder,
                               const QString& replacement) const override {
        return form_.ReplacePlaceholder(text, placeholder, replacement);
    }
    // The request stops here. No answer comes back by itself; the test has to supply the result
    // record before the run can go on.
    void SessionCommand(int action, int subCode, int flag, const QStringList& texts) override {
        Sent.push_back({action, subCode, flag, texts});
    }
    QFrame* DataPanel() override { return form_.DataPanel(); }
    QProgressBar* ActionProgressBar() override { return form_.ActionProgressBar(); }
    QLabel* ActionLabel() override { return form_.ActionLabel(); }
    QWidget* TransferImage(int number) override { return form_.TransferImage(number); }
    QString IdleActionText() const override { return form_.IdleActionText(); }
    QTreeWidget* NavigationTree() override { return form_.NavigationTree(); }
    QPushButton* CustomerSwitchButton() override { return form_.CustomerSwitchButton(); }
    void OpenHelpdeskView() override { form_.OpenHelpdeskView(); }
    void LeaveHelpdeskView(int code) override { form_.LeaveHelpdeskView(code); }
    bool ServiceCentreMenuVisible() const override { return form_.ServiceCentreMenuVisible(); }
    void SetKeepSaveBackDisabled(bool keep) override { form_.SetKeepSaveBackDisabled(keep); }
    void RestoreParkedConfiguration() override { form_.RestoreParkedConfiguration(); }
    void EnableMainCommands(bool enable) override { form_.EnableMainCommands(enable); }
    void ShowConfigurationView() override { form_.ShowConfigurationView(); }
    void ServiceViewDestroyed(TFrame_HlpDsk* frame, HelpdeskView* view) override {
        form_.ServiceViewDestroyed(frame, view);
    }
    // As the dialog does: a confirmed entry sends the request with the scrambled password.
    PasswordEntry AskServicePassword(QWidget*, int group, int code, const QString& text1,
                                     const QString& text2) override {
        ++PasswordAsked;
        // Calling front on an empty deque is undefined, so the empty case is handled first. A
        // question nobody prepared an answer for therefore acts as a cancel.
        const std::optional<QString> answer =
            PasswordAnswers.empty() ? std::nullopt : PasswordAnswers.front();
        if (!PasswordAnswers.empty()) {
            PasswordAnswers.pop_front();
        }
        if (!answer) {
            // The second member marks the cancel. Nothing is recorded in this case, so a cancelled
            // question leaves Sent unchanged.
            return {{}, true};
        }
        // The group takes the place of the sub-code and the code that of the flag, which is why
        // TakeCodes reads Flag. The request carries the scrambled password, while the caller gets
        // the plain one.
        Sent.push_back({5, group, code, {Global_Fkt::ScrambleText(*answer), text1, text2, {}, {}}});
        return {*answer, false};
    }
    QString GeneralText(const QString& key) const override { return form_.GeneralText(key); }
    void LogLine(const QString& text) override { Log << text; }
    int TraceLevel() const override { return form_.TraceLevel(); }
    QString FormatSerialNumber(const QString& serial) const override {
        return form_.FormatSerialNumber(serial);
    }
    int HelpdeskCheckSetting() const override { return form_.HelpdeskCheckSetting(); }
    void SetMaintenanceTestBlock(const std::array<std::uint32_t, 12>& words) override {
        form_.SetMaintenanceTestBlock(words);
    }
    // Unlike the service password, this question goes to the form, so PasswordAnswers has no
    // effect on it.
    std::optional<QString> AskMaintenancePassword(QWidget* owner) override {
        return form_.AskMaintenancePassword(owner);
    }
    QString ProgramFolder() const override { return form_.ProgramFolder(); }
    void SetChangeTracking(bool on) override { form_.SetChangeTracking(on); }
    void ShowHelp() override { form_.ShowHelp(); }
    void AskHelpdeskAccess(int number, int second, int kind) override {
        form_.AskHelpdeskAccess(number, second, kind);
    }
    void AskPasswordFunction(int group, int code) override { form_.AskPasswordFunction(group, code); }
    void SendDeviceControl(int value, bool flag, int kind, const QString& text) override {
        form_.SendDeviceControl(value, flag, kind, text);
    }
    void SetTerminalRedirected(bool redirected) override { form_.SetTerminalRedirected(redirected); }
    void PassTerminalByte(std::uint8_t byte, int index, int count) override {
        form_.PassTerminalByte(byte, index, count);
    }
    void SendDeviceDateTime(const QString& date, const QString& time) override {
        form_.SendDeviceDateTime(date, time);
    }
    void RefreshServiceNode() override { form_.RefreshServiceNode(); }

private:
    TMainForm& form_;
};

// Owns the host and the frame for one test. The helpers reach widgets by object name, so renaming
// a widget in the frame breaks the tests at run time and not at compile time.
class CheckPanels : public PageHarness {
public:
    using Destination = TestDestination;

protected:
    void SetUp() override {
        PageHarness::SetUp();
        // The base class has to build the form first, because the host refers to it and the frame
        // needs both the host and the form's central widget.
        host = std::make_unique<RecordingHost>(*form);
        frame = new TFrame_HlpDsk(*host, form->centralWidget(), &clock);
        // The frame is created here and not by the form, so the form's two pointers to it have to
        // be set by hand.
        form->HelpdeskFrame = frame;
        form->ServiceViewWindow = frame;
        frame->move(166, 56);
        frame->show();
        form->PanelDaten->show();
    }
    void TearDown() override {
        // The frame goes first, while the host and the form it uses still exist. Qt takes a
        // deleted widget out of its parent, so the form does not delete it a second time.
        delete frame;
        form->ServiceViewWindow = nullptr;
        PageHarness::TearDown();
    }

    template <typename T = QWidget> T* Find(const QString& name) const {
        T* widget = frame->findChild<T*>(name);
        // Records the missing name before the null pointer goes back to the caller; most helpers
        // here dereference it at once.
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    bool Ticked(const QString& name) const { return Find<QCheckBox>(name)->isChecked(); }
    // setChecked emits toggled on a real change and does not emit clicked, so a handler tied to a
    // click does not run from here.
    void Tick(const QString& name, bool tick = true) { Find<QCheckBox>(name)->setChecked(tick); }
    // Enabled itself, whatever a message window did to its panel.
    bool EnabledInPanel(const QString& name) const {
        QWidget* widget = Find(name);
        // isEnabled would also be false when a widget further up is disabled; this form looks no
        // higher than the direct parent.
        return widget->isEnabledTo(widget->parentWidget());
    }
    // Qt ignores click on a disabled button, so an empty TakeSent afterwards can also mean that
    // the button was disabled.
    void Click(const QString& name) { Find<QPushButton>(name)->click(); }

    void StoreDestinations(const char* comboName, const std::vector<Destination>& destinations) {
        ::StoreDestinations(*frame, comboName, destinations);
    }

    // The requests sent since the last call.
    std::vector<SentRequest> TakeSent() { return std::exchange(host->Sent, {}); }
    // The flags (codes) of the requests since the last call.
    std::vector<int> TakeCodes() {
        // Empties the record through TakeSent, so a test that needs the texts or sub-codes too has
        // to take the whole requests instead.
        std::vector<int> codes;
        for (const SentRequest& r : TakeSent()) {
            codes.push_back(r.Flag);
        }
        return codes;
    }

    void SystemCheckResult(int code, int status, int pingTime = 0) {
        // The time travels as two bytes, low byte first: 300 is 0x012C and becomes 0x2C, 0x01.
        // Values above 65535 lose their upper bits in the cast.
        const auto time = static_cast<std::uint16_t>(pingTime);
        const std::vector<std::uint8_t> record = {
            6, static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(status),
            static_cast<std::uint8_t>(time & 0xFF), static_cast<std::uint8_t>(time >> 8)};
        frame->ShowSystemCheckResult(record);
    }
    void CommissioningResult(int code, int status) {
        // The same layout as the system check record, but with 7 as the leading byte and without a
        // time.
        const std::vector<std::uint8_t> record = {7, static_cast<std::uint8_t>(code),
                                                  static_cast<std::uint8_t>(status)};
        frame->ShowCommissioningResult(record);
    }

    // The lines of the newest message window, and how many are open.
    QStringList LastWindowLines() const {
        // Asking for the last element of an empty list is undefined, so no window gives no lines.
        // A closed window still counts as long as it is in the list.
        if (frame->MessageWindows.empty()) {
            return {};
        }
        return frame->MessageWindows.back()->RichEditMsg->toPlainText().split('\n');
    }
    void CloseWindows() {
        for (TFormErrorMsgTxt* window : frame->MessageWindows) {
            // The list can hold windows that are already closed. Skipping them keeps the button
            // handler from running twice for one window.
            if (window->isVisible()) {
                window->Button1Click();
            }
        }
    }
    int OpenWindows() const {
        return static_cast<int>(std::ranges::count_if(
            frame->MessageWindows, [](const TFormErrorMsgTxt* w) { return w->isVisible(); }));
    }

    // The LED image index a label shows, by its colour.
    std::string Colour(const QString& name) const {
        // One pixel inside the image stands for the whole LED. The limits leave room for shading:
        // (160, 0, 0) is still red, whereas a dull yellow of (180, 180, 0) meets no condition and
        // ends as grey.
        const QColor c = Find<QLabel>(name)->pixmap().toImage().pixelColor(8, 8);
        if (c.red() > 200 && c.green() > 200 && c.blue() < 80) {
            return "yellow";
        }
        if (c.red() > 150 && c.green() < 80 && c.blue() < 80) {
            return "red";
        }
        if (c.green() > 150 && c.red() < 80 && c.blue() < 80) {
            return "green";
        }
        if (c.blue() > 200 && c.red() < 80 && c.green() < 80) {
            return "blue";
        }
        // Grey is what remains when no colour matched, not a colour tested for.
        return "grey";
    }

    static QString Hlp(const char* key) { return Text("HlpDsk", key); }
    static QString Scrambled(const QString& password) { return Global_Fkt::ScrambleText(password); }

    // Handed to the frame by address, so it has to outlive the frame; TearDown sees to that by
    // deleting the frame while the members still exist.
    ManualSessionClock clock;
    std::unique_ptr<RecordingHost> host;
    TFrame_HlpDsk* frame = nullptr;
};
