// The maintenance test page: its components, texts, legend, channels and path names.
#include "service/Hlpdskwartung.h"

#include "common/LanguageTexts.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "service/Framehlpdsk.h"
#include "service/HlpdskwartungRecord.h"
#include "service/LedImages.h"
#include "service/ServiceViewHost.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// The widget class a Layout row asks for. BuildComponents maps both Label and Picture to QLabel,
// so a picture is fetched with Get<QLabel> just like a text.
enum class Kind { Label, Picture, Button, Radio, Pages, Tab, Panel, List };
using enum Kind;

// A bit in Part::flags. BuildComponents hides such a component explicitly, so showing its parent
// does not bring it up; it needs a setVisible(true) of its own.
constexpr int Hidden = 1;

// One component of the page as data. The parent is given by name and looked up among the
// components already built, so a row must stand after its parent's row; an empty parent name means
// the page itself. Positions are relative to that parent, and Tab rows carry zeros because the tab
// widget sizes its pages.
struct Part {
    Kind kind;
    const char* name;
    const char* parent;
    int x, y, w, h;
    int flags = 0;
};

// In creation order; PanelHeader and its children go onto the active tab later.
constexpr Part Layout[] = {
    {Label, "LabelWartung", "", 3, 1, 300, 16},
    {Radio, "RButtonNsl", "", 3, 18, 68, 17, Hidden},
    {Radio, "RButtonVoice", "", 73, 18, 76, 17, Hidden},
    {Radio, "RButtonSms", "", 151, 18, 68, 17, Hidden},
    {Label, "LabelNoCfg", "", 273, 17, 460, 16, Hidden},
    {Pages, "PageControl", "", 2, 36, 462, 358},
    {Tab, "TabSheetLi", "PageControl", 0, 0, 0, 0},
    {Tab, "TabSheetSystem", "PageControl", 0, 0, 0, 0},
    {Tab, "TabSheetRoutine", "PageControl", 0, 0, 0, 0},
    {Panel, "PanelHeader", "", 7, 61, 450, 44},
    {Picture, "ImageLedRuhe", "PanelHeader", 53, 5, 16, 16},
    {Label, "LabelRuhe", "PanelHeader", 74, 5, 60, 16},
    {Picture, "ImageLedAusgel", "PanelHeader", 144, 5, 16, 16},
    {Label, "LabelAusgel", "PanelHeader", 165, 5, 60, 16},
    {Picture, "ImageLedSabo", "PanelHeader", 230, 5, 16, 16},
    {Label, "LabelSabo", "PanelHeader", 251, 5, 60, 16},
    {Picture, "ImageLedInaktiv", "PanelHeader", 316, 5, 16, 16},
    {Label, "LabelInaktiv", "PanelHeader", 337, 5, 60, 16},
    {Label, "LabelSts", "PanelHeader", 0, 24, 88, 16},
    {Label, "LabelBez", "PanelHeader", 90, 24, 190, 16},
    {Label, "LabelCode", "PanelHeader", 282, 24, 50, 16},
    {Label, "LabelLiNr", "PanelHeader", 333, 24, 110, 16},
    {Panel, "Panel1", "PanelHeader", 0, 39, 445, 1},
    {Picture, "ImageLedWay1", "", 464, 3, 16, 16},
    {Label, "LabelWay1", "", 484, 3, 250, 16},
    {Picture, "ImageLedWay2", "", 464, 19, 16, 16},
    {Label, "LabelWay2", "", 484, 19, 250, 16},
    {Picture, "ImageTestAktiv", "", 741, 3, 16, 16},
    {Label, "LabelTextaktiv", "", 761, 3, 105, 16},
    {Label, "LabelZiele", "", 628, 39, 220, 16},
    {List, "ListBoxWay", "", 464, 57, 56, 295},
    {List, "ListBoxZiele", "", 519, 57, 155, 295},
    {List, "ListBoxNrAdr", "", 673, 57, 178, 295},
    {Label, "LabelChange", "", 483, 354, 55, 16},
    {Button, "ButtonSchalten", "", 480, 371, 40, 21},
    {Panel, "Panel3", "", 465, 368, 386, 1},
    {Button, "ButtonOKStopp", "", 540, 371, 80, 21},
    {Label, "LabelErg", "", 640, 354, 128, 16},
    {Picture, "ImageErg", "", 640, 375, 12, 12},
    {Label, "LabelTestErg", "", 660, 376, 108, 16},
    {Button, "ButtonAbb", "", 771, 371, 80, 21},
    {Label, "LabelTCode", "", 3, 376, 40, 16, Hidden},
    {Label, "LabelTLiNr", "", 45, 376, 40, 16, Hidden},
};

// Captions read under the component's own name.
constexpr const char* OwnCaptions[] = {"LabelWartung", "LabelChange", "LabelNoCfg", "LabelCode", "LabelLiNr",
                                       "LabelZiele",   "LabelErg",    "LabelRuhe",  "LabelAusgel", "LabelSts",
                                       "LabelBez",     "LabelSabo",   "LabelInaktiv", "LabelTextaktiv"};

// ResultTexts slots and their keys.
constexpr std::pair<int, const char*> ResultKeys[] = {{0, "LabelNotPosib"}, {1, "LabelAktiv"}, {3, "LabelOk"},
                                                      {4, "LabelError"},    {5, "LabelAbbuch"}, {6, "LabelNone"}};

// Copied into HeaderTexts index by index. The loop in ReadTexts runs to the size of HeaderTexts,
// so this table must have at least that many entries and keep their order.
constexpr const char* HeaderKeys[] = {"LabelUnbekannt", "LabelSabo", "LabelBez", "LabelEreig", "LabelNr", "LabelSts"};

// Picture indexes, passed to the console's SetLed and, in SetSwitchGlyph, straight into
// LedImages::Led().
constexpr int ImageGrey = 1;
constexpr int ImageGreen = 2;
constexpr int ImageRed = 3;
constexpr int ImageYellow = 5;

} // namespace

// The order of the steps matters. BuildComponents comes first because the others look components
// up by name, and ReadTexts must precede PlaceLegend, which measures the captions, and
// ShowPathNames, which reads PathNameTable. ConnectHandlers comes last, so checking a radio button
// during the setup does not call a handler on a half-built page.
TFrameHlpDskWart::TFrameHlpDskWart(TFrame_HlpDsk& console, QWidget* owner) : QWidget(owner), console_(console) {
    setObjectName("FrameHlpDskWart");
    resize(869, 394);
    setAutoFillBackground(true);
    BuildComponents();
    ReadTexts();
    // Qt hides a widget when it gets a new parent, hence the explicit show afterwards. The header
    // keeps its x of 7 and goes from y 61 on the page to y 1 at the top of the first tab.
    PanelHeader->setParent(TabSheets[0]);
    PanelHeader->move(PanelHeader->x(), 1);
    PanelHeader->show();
    // PlaceLegend does not look at visibility, so this hidden pair is still given its place at the
    // end of the legend.
    Component("ImageLedInaktiv")->hide();
    Component("LabelInaktiv")->hide();
    LabelNoCfg->move(LabelNoCfg->x(), 180);
    ShowLegendImages();
    PlaceLegend();
    SwitchState = 3;
    SetSwitchGlyph(ImageRed);
    LabelTCode->setText("---");
    LabelTLiNr->setText("---");
    MaintenancePassword = "-1";
    ShowChannels();
    ShowPathNames();
    ConnectHandlers();
}

TFrameHlpDskWart::~TFrameHlpDskWart() = default;

// Asks the host on each call instead of keeping a reference, so the rows and this page read
// whatever the host returns as working configuration at that moment.
const ConfigImage& TFrameHlpDskWart::Image() const {
    return console_.Host().WorkingConfiguration();
}

const OptionBlock& TFrameHlpDskWart::Options() const {
    return console_.Host().WorkingOptions();
}

// A name that is not in components_ ends the program with a message, so callers use the result
// without a null check. It finds a component only after BuildComponents has reached its row.
QWidget* TFrameHlpDskWart::Component(const QString& name) const {
    QWidget* widget = components_.value(name);
    if (widget == nullptr) {
        std::fprintf(stderr, "maintenance page: no component %s\n", qPrintable(name));
        std::abort();
    }
    return widget;
}

void TFrameHlpDskWart::BuildComponents() {
    for (const Part& part : Layout) {
        // The lookup relies on the order of Layout: LabelRuhe can name PanelHeader because that
        // row was registered in an earlier pass.
        QWidget* parent = *part.parent ? Component(part.parent) : this;
        QWidget* widget = nullptr;
        switch (part.kind) {
        case Label:
        case Picture:
            widget = new QLabel(parent);
            break;
        case Button:
            widget = new QPushButton(parent);
            break;
        case Radio:
            widget = new QRadioButton(parent);
            break;
        case Pages:
            widget = new QTabWidget(parent);
            break;
        case Tab: {
            // A page scrolls when its rows reach past its lower edge.
            widget = new QWidget;
            // The name in Layout belongs to the inner page, not to the scroll area around it, so
            // Component("TabSheetLi") yields the widget that holds the content. A resizable page
            // is stretched to the viewport and grows beyond it only through its minimum size;
            // children placed by hand do not make it scroll by themselves.
            auto* scroll = new QScrollArea;
            scroll->setObjectName(QString(part.name) + "Scroll");
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setWidgetResizable(true);
            scroll->setWidget(widget);
            // The cast holds because each Tab row names the Pages row as its parent. The tab
            // starts without a title, and ReadTexts sets it later by index.
            static_cast<QTabWidget*>(parent)->addTab(scroll, QString());
            break;
        }
        case Panel: {
            auto* frame = new QFrame(parent);
            // A height of 1 turns the panel into a separator line, as for Panel1 and Panel3;
            // PanelHeader with its height of 44 stays a plain frame.
            if (part.h == 1) {
                frame->setFrameShape(QFrame::HLine);
                frame->setFrameShadow(QFrame::Sunken);
            }
            widget = frame;
            break;
        }
        case List:
            widget = new QListWidget(parent);
            break;
        }
        widget->setObjectName(part.name);
        if (part.kind != Tab) { // the page control shows its pages
            widget->setGeometry(part.x, part.y, part.w, part.h);
            widget->setVisible(!(part.flags & Hidden));
        }
        components_.insert(part.name, widget);
    }
    // The members from here on are shortcuts to widgets that belong to their Qt parents, so
    // nothing deletes them through these pointers.
    RButtonNsl = Get<QRadioButton>("RButtonNsl");
    RButtonVoice = Get<QRadioButton>("RButtonVoice");
    RButtonSms = Get<QRadioButton>("RButtonSms");
    PageControl = Get<QTabWidget>("PageControl");
    // The order equals the tab order, which follows from the Tab rows in Layout, so an index of
    // PageControl also fits TabSheets.
    TabSheets = {Component("TabSheetLi"), Component("TabSheetSystem"), Component("TabSheetRoutine")};
    PanelHeader = Component("PanelHeader");
    ListBoxWay = Get<QListWidget>("ListBoxWay");
    ListBoxZiele = Get<QListWidget>("ListBoxZiele");
    ListBoxNrAdr = Get<QListWidget>("ListBoxNrAdr");
    ButtonSchalten = Get<QPushButton>("ButtonSchalten");
    ButtonOKStopp = Get<QPushButton>("ButtonOKStopp");
    ButtonAbb = Get<QPushButton>("ButtonAbb");
    ImageErg = Get<QLabel>("ImageErg");
    // Fits the LED picture to this label, which is 12 by 12 where the other pictures of the page
    // are 16 by 16.
    ImageErg->setScaledContents(true);
    LabelTestErg = Get<QLabel>("LabelTestErg");
    LabelTestErg->setText("----");
    ImageTestAktiv = Get<QLabel>("ImageTestAktiv");
    LabelNoCfg = Get<QLabel>("LabelNoCfg");
    LabelTCode = Get<QLabel>("LabelTCode");
    LabelTLiNr = Get<QLabel>("LabelTLiNr");
}

// Opens the language file once and fills captions and text members from it. The components must
// exist already, because the captions are written straight into them.
void TFrameHlpDskWart::ReadTexts() {
    const LanguageTexts texts(console_.LanguageFile().toStdString());
    const auto text = [&texts](const char* key) {
        return QString::fromStdString(texts.Text("FrameHlpDskWart", key));
    };
    setWindowTitle(text("FrameName"));
    ButtonAbb->setText(text("ButtonAbb"));
    // Both captions are kept because the same button serves for start and stop and has its text
    // exchanged later.
    StartCaption = text("ButtonOK");
    StopCaption = text("ButtonStopp");
    ButtonOKStopp->setText(StartCaption);
    RButtonNsl->setText(text("RButtonNsl"));
    RButtonVoice->setText(text("RButtonVoice"));
    // The key ends in SMS in capitals while the component is RButtonSms, so this caption cannot be
    // read under the component's own name.
    RButtonSms->setText(text("RButtonSMS"));
    // In the order in which the Tab rows of Layout were added, since the titles are set by index.
    const char* pageKeys[] = {"PageLinien", "PageSystem", "PageRoutine"};
    for (int i = 0; i < 3; ++i) {
        PageControl->setTabText(i, text(pageKeys[i]));
    }
    // The slots are 0, 1, 3, 4, 5 and 6; slot 2 has no key, and this loop leaves it as it is.
    for (const auto& [slot, key] : ResultKeys) {
        ResultTexts[static_cast<std::size_t>(slot)] = text(key);
    }
    PathFaultText = text("MsgErrorWegStorung");
    PathOffText = text("MsgErrorWegAbgeschaltet");
    for (const char* name : OwnCaptions) {
        Get<QLabel>(name)->setText(text(name));
    }
    for (std::size_t i = 0; i < HeaderTexts.size(); ++i) {
        HeaderTexts[i] = text(HeaderKeys[i]);
    }
    // Indexed by the value of a TransmissionPath in ShowPathNames, so TransmissionPathKeys must
    // follow the order of that enumeration. The system rows also use the table to fill path names
    // into their texts.
    for (std::size_t i = 0; i < PathNameTable.size(); ++i) {
        PathNameTable[i] = texts.Text("MainForm", TransmissionPathKeys[i]);
    }
}

// Gives the legend its fixed colours and sets the result and test pictures to grey as their
// starting state. It runs before PlaceLegend, which sizes the picture labels by their content.
void TFrameHlpDskWart::ShowLegendImages() {
    const auto led = [this](const char* name, int index) { console_.SetLed(Get<QLabel>(name), index); };
    led("ImageLedRuhe", ImageGreen);
    led("ImageLedAusgel", ImageRed);
    led("ImageLedSabo", ImageYellow);
    led("ImageLedInaktiv", ImageGrey);
    console_.SetLed(ImageErg, ImageGrey);
    console_.SetLed(ImageTestAktiv, ImageGrey);
}

// Each legend picture and label to the right of the one before, after their texts.
void TFrameHlpDskWart::PlaceLegend() {
    const std::pair<const char*, int> order[] = {{"LabelRuhe", 5},   {"ImageLedAusgel", 10}, {"LabelAusgel", 5},
                                                 {"ImageLedSabo", 5}, {"LabelSabo", 5},      {"ImageLedInaktiv", 10},
                                                 {"LabelInaktiv", 5}};
    // Starts the chain at x 53, and each further widget is placed from the right edge of the one
    // before. With a first picture 16 wide, LabelRuhe lands at 53 + 16 + 5 = 74; if its text is 40
    // wide, ImageLedAusgel follows at 74 + 40 + 10 = 124.
    QWidget* left = Component("ImageLedRuhe");
    left->move(53, left->y());
    for (const auto& [name, gap] : order) {
        QWidget* widget = Component(name);
        // Pictures are QLabels too, so the cast also succeeds for them and they shrink or grow to
        // their pixmap.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->adjustSize();
        }
        widget->move(left->x() + left->width() + gap, widget->y());
        left = widget;
    }
}

// The channels switched on in the options, in the order NSL, voice, SMS, take the first places.
void TFrameHlpDskWart::ShowChannels() {
    const OptionBlock& options = Options();
    const std::pair<QRadioButton*, std::pair<bool, int>> channels[] = {
        {RButtonNsl, {options.NslChannelOn != 0, ChannelNsl}},
        {RButtonVoice, {options.VoiceChannelOn != 0, ChannelVoice}},
        {RButtonSms, {options.SmsChannelOn != 0, ChannelSms}},
    };
    // Indexed by the count of channels shown so far, not by channel. With NSL off and the other
    // two on, voice moves to x 3 and SMS to 73, which leaves no gap.
    const int places[] = {3, 73, 151};
    int shown = 0;
    for (const auto& [button, entry] : channels) {
        const auto [on, channel] = entry;
        button->setVisible(on);
        if (!on) {
            continue;
        }
        button->move(places[shown], button->y());
        // The first channel shown becomes the selected one. The constructor calls this before
        // ConnectHandlers, so setChecked reaches no handler and MessageChannel has to be set here.
        // With all channels off, MessageChannel keeps its value.
        if (shown == 0) {
            button->setChecked(true);
            MessageChannel = channel;
        }
        ++shown;
    }
}

// Derives the one or two transmission paths from the configuration type. An unknown type gives
// "---" for both names.
void TFrameHlpDskWart::ShowPathNames() {
    const std::optional<ConfigTypePaths> paths = PathsOfConfigType(Image().SystemTypeWords.ConfigType);
    const auto name = [this](TransmissionPath path) {
        return QString::fromStdString(PathNameTable[static_cast<std::size_t>(path)]);
    };
    Way1Name = paths ? name(paths->First) : QString("---");
    // Second is optional in itself: a type with a single path has a name for the first way, while
    // the second gets "---" and its label and LED are hidden.
    Way2Name = paths && paths->Second ? name(*paths->Second) : QString("---");
    const bool second = paths && paths->Second;
    Get<QLabel>("LabelWay1")->setText(Way1Name);
    Get<QLabel>("LabelWay2")->setText(Way2Name);
    Component("LabelWay2")->setVisible(second);
    Component("ImageLedWay2")->setVisible(second);
    // Takes the pictures as they are now. A later change of the console's LEDs does not reach the
    // page through this copy.
    Get<QLabel>("ImageLedWay1")->setPixmap(console_.Get<QLabel>("ImageLedISDN")->pixmap());
    Get<QLabel>("ImageLedWay2")->setPixmap(console_.Get<QLabel>("ImageLed2Weg")->pixmap());
}

void TFrameHlpDskWart::ConnectHandlers() {
    const std::pair<QAbstractButton*, void (TFrameHlpDskWart::*)()> buttons[] = {
        {ButtonOKStopp, &TFrameHlpDskWart::ButtonOKStoppClick}, {ButtonAbb, &TFrameHlpDskWart::ButtonAbbClick},
        {ButtonSchalten, &TFrameHlpDskWart::ButtonSchaltenClick},
    };
    for (const auto& [button, handler] : buttons) {
        // The handler is captured by value because the table is local to this method and gone when
        // the click arrives. Passing this as context ends the connection together with the page.
        connect(button, &QAbstractButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    }
    // A channel's handler runs when its button becomes checked.
    const std::pair<QRadioButton*, void (TFrameHlpDskWart::*)()> radios[] = {
        {RButtonNsl, &TFrameHlpDskWart::RButtonNslClick},
        {RButtonVoice, &TFrameHlpDskWart::RButtonVoiceClick},
        {RButtonSms, &TFrameHlpDskWart::RButtonSmsClick},
    };
    // Changing from NSL to voice emits toggled twice, with false from NSL and true from voice; the
    // check keeps the first from running a handler for the channel just left.
    for (const auto& [radio, handler] : radios) {
        connect(radio, &QRadioButton::toggled, this, [this, handler = handler](bool checked) {
            if (checked) {
                (this->*handler)();
            }
        });
    }
    // Also emitted when code changes the page, not just on a user's click.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    // The Click handlers hang on the current row, so they also run for the keyboard and for row
    // changes made by code. The MouseDown handlers run only when an item is pressed, including a
    // press on the row that is already current, which changes no row.
    const std::tuple<QListWidget*, void (TFrameHlpDskWart::*)(), void (TFrameHlpDskWart::*)()> lists[] = {
        {ListBoxZiele, &TFrameHlpDskWart::ListBoxZieleClick, &TFrameHlpDskWart::ListBoxZieleMouseDown},
        {ListBoxNrAdr, &TFrameHlpDskWart::ListBoxNrAdrClick, &TFrameHlpDskWart::ListBoxNrAdrMouseDown},
        {ListBoxWay, &TFrameHlpDskWart::ListBoxWayClick, &TFrameHlpDskWart::ListBoxWayMouseDown},
    };
    for (const auto& [list, click, press] : lists) {
        connect(list, &QListWidget::currentRowChanged, this, [this, click = click] { (this->*click)(); });
        connect(list, &QListWidget::itemPressed, this, [this, press = press] { (this->*press)(); });
    }
}

// The index must be a valid one of LedImages::Led(); a negative value would turn into a huge one
// in the cast.
void TFrameHlpDskWart::SetSwitchGlyph(int imageIndex) {
    ButtonSchalten->setIcon(QIcon(LedImages::Led().at(static_cast<std::size_t>(imageIndex))));
}
