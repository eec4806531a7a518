// The top-level controls of FCOMM's client area, in the form's order (later ones lie
// over earlier ones), each with its design settings and its handler.
#include "ui/BrevastF.h"

#include "base/IntegerValue.h"
#include "ui/AlarmPanel.h"
#include "ui/BarGraph.h"
#include "ui/ChartView.h"
#include "ui/ConnectionPicture.h"
#include "ui/DialView.h"
#include "ui/LcdPanel.h"
#include "ui/ReadingGridModel.h"
#include "ui/UnitColumnDelegate.h"
#include "ui/WindowEventHook.h"
#include "ui/ReadingGridView.h"
#include "ui/WindowIcons.h"
#include "ui/WindowWidgets.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace valdrin {

namespace {
// Background of the Connect, Disconnect and Exit panels, drawn with yellow text.
const QColor kPanelBlue(0, 128, 255);

// Auto-raised, so the button has no frame until the mouse is over it; the hint becomes the tool
// tip as well as being passed to placed.
QToolButton* toolButton(QWidget* parent, const char* name, ToolGlyph glyph, const char* hint, QRect place)
{
    auto* button = placed(new QToolButton(parent), name, place.x(), place.y(), place.width(), place.height(),
                          QString::fromLatin1(hint));
    button->setIcon(toolIcon(glyph));
    button->setToolTip(QString::fromLatin1(hint));
    button->setAutoRaise(true);
    return button;
}

QPushButton* pushButton(QWidget* parent, const char* name, const char* caption, QRect place)
{
    return placed(new QPushButton(QString::fromLatin1(caption), parent), name, place.x(), place.y(), place.width(),
                  place.height(), QString::fromLatin1(caption));
}

// The label is sized to its caption before it is placed, so placed gets the caption's own width
// and height; after that it is hidden and handed to sizeWhenShown.
QLabel* hiddenLabel(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setFont(pixelFont({Face::Arial, 10, false, true}));
    label->adjustSize();
    placed(label, name, left, top, label->width(), label->height(), label->text());
    label->hide();
    sizeWhenShown(label);
    return label;
}

// The port panels and the three off-screen panels: bevelled panels used as buttons.
PanelButton* panelButton(QWidget* parent, const char* name, const char* caption, QRect place, FontChoice font,
                         const QColor& background, const QColor& text)
{
    // A raised one-pixel panel frame with centred text, in the given font and colours.
    auto* panel = placed(new PanelButton(QString::fromLatin1(caption), parent), name, place.x(), place.y(),
                         place.width(), place.height(), QString::fromLatin1(caption));
    panel->setFont(pixelFont(font));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    paintColours(panel, background, text);
    return panel;
}

// What the interval edit may hold: a whole number, or "", "+" and "-" (no interval).
bool intervalText(const std::string& text)
{
    // The three no-interval texts are accepted before any parsing; every other text stands or
    // falls by tryIntegerValue.
    int32_t value = 0;
    return text.empty() || text == "+" || text == "-" || tryIntegerValue(text, value);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, QRect place, bool checked)
{
    auto* box = placed(new QCheckBox(QString::fromLatin1(caption), parent), name, place.x(), place.y(),
                       place.width(), place.height(), QString::fromLatin1(caption));
    // Set before any handler is connected; the clicked handlers connected later do not run for
    // this initial state, because clicked is emitted only by user action.
    box->setChecked(checked);
    // The captions were laid out for the classic box: "Sampling Interval" ends just
    // before the interval edit that sits in its gap.
    useClassicStyle(box);
    return box;
}
} // namespace

// Controls are built in the form's order, and later siblings lie over earlier ones, so moving a
// call, including the buildPanel2, buildViews, buildPanel3, buildDial and buildChart calls,
// changes which control covers which.
void TFCOMM::buildControls()
{
    QWidget* w = client_;
    USBtxt_ = hiddenLabel(w, "USBtxt", "6001", 334, 496);

    RecordNew_ = toolButton(w, "RecordNew", ToolGlyph::BlankPage, "Close Data", {246, 178, 23, 21});
    // Core actions run inside handle; Print, open, save, BtPrint, EXIT and Exit call window
    // methods directly instead.
    QObject::connect(RecordNew_, &QToolButton::clicked, this, [this] { handle([this] { core_.RecordNewClick(); }); });
    Print_ = toolButton(w, "Print", ToolGlyph::Printer, "Print", {110, 420, 33, 25});
    // Hidden at build; BtPrint is the print button in the toolbar row at y 178.
    Print_->hide();
    QObject::connect(Print_, &QToolButton::clicked, this, [this] { PrintClick(); });
    OpenDataFiles_ = toolButton(w, "OpenDataFiles", ToolGlyph::OpenFolder, "Open old data files", {268, 178, 23, 21});
    QObject::connect(OpenDataFiles_, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    saveas_ = toolButton(w, "saveas", ToolGlyph::Floppy, "Save data files", {290, 178, 23, 21});
    QObject::connect(saveas_, &QToolButton::clicked, this, [this] { saveasClick(); });
    BtPrint_ = toolButton(w, "BtPrint", ToolGlyph::Printer, "Print", {312, 178, 22, 21});
    QObject::connect(BtPrint_, &QToolButton::clicked, this, [this] { BtPrintClick(); });

    ReadBtn_ = pushButton(w, "ReadBtn", "Read", {622, 316, 81, 22});
    // Checkable: a click toggles the button's own checked state as well as running ClickReadBtn.
    ReadBtn_->setCheckable(true);
    QObject::connect(ReadBtn_, &QPushButton::clicked, this, [this] { handle([this] { conn_->ClickReadBtn(); }); });
    ClearBtn_ = pushButton(w, "ClearBtn", "Clear", {533, 245, 81, 21});
    QObject::connect(ClearBtn_, &QPushButton::clicked, this, [this] { handle([this] { conn_->ClearBtnClick(); }); });
    InfoBtn_ = pushButton(w, "InfoBtn", "Info", {766, 241, 57, 22});
    QObject::connect(InfoBtn_, &QPushButton::clicked, this, [this] { handle([this] { conn_->InfoBtnClick(); }); });
    USBCon_ = pushButton(w, "USBCon", "USB Connect", {168, 2, 94, 25});
    USBCon_->setCheckable(true);
    USBCon_->setFont(pixelFont({Face::Arial, 13, true}));
    // pushButton sets no tool tip, so USB Connect gets its tip here; COM Connect gets none.
    USBCon_->setToolTip(QStringLiteral("USB Connect"));
    QObject::connect(USBCon_, &QPushButton::clicked, this, [this] { handle([this] { conn_->ClickUSBCon(); }); });
    COMCon_ = pushButton(w, "COMCon", "COM Connect", {65, 2, 94, 25});
    COMCon_->setCheckable(true);
    COMCon_->setFont(pixelFont({Face::Arial, 13, true}));
    QObject::connect(COMCon_, &QPushButton::clicked, this, [this] { handle([this] { conn_->ClickCOMCon(); }); });
    USBtxt1_ = hiddenLabel(w, "USBtxt1", "6001", 334, 512);

    buildPanel2();

    // The report layout's panel: the report is laid out by the report preview.
    ReportPanel_ = placed(new QFrame(w), "", 30, 581, 825, 209);
    ReportPanel_->hide();

    RepeatSet_ = checkBox(w, "RepeatSet", "Repeat", {1, 178, 54, 20}, true);
    RepeatSet_->setFont(pixelFont({Face::Arial, 11}));
    paintColours(RepeatSet_, kGrey, Qt::white);
    RepeatSet_->setToolTip(QStringLiteral("Repeage Record"));
    // Stores the box's new state in the core's recording settings, then runs btFillClick with it
    // already in place.
    QObject::connect(RepeatSet_, &QCheckBox::clicked, this, [this](bool checked) {
        handle([this, checked] {
            core_.C.recording.RepeatSet = checked;
            core_.btFillClick();
        });
    });

    buildViews();
    buildPanel3();

    PBar2_ = placed(new BarGraph(w), "PBar2", 0, 157, 334, 17);
    // The range comes before the value, and both are taken from the core's LCD state, so the bar
    // starts as that state shows it.
    PBar2_->setRange(0, core_.Lcd.PBar2Max);
    PBar2_->setValue(core_.Lcd.PBar2Position);
    PBar2_->setTextVisible(false);
    // The classic bar of blocks: the look of the meter programs of its time, and
    // a fraction of the cost of the desktop style's shaded bar at every frame.
    useClassicStyle(PBar2_);
    paintColours(PBar2_, kGrey);  // opaque: its paints need none of the window's background

    buildDial();

    const FontChoice portFont{Face::Arial, 16, true};
    // Builds one of four COM panels, all at the same place 3, 2; only index 0 starts visible, and
    // each panel is stored under its own index in BtCOM_.
    auto portPanel = [&](int index) {
        static const char* const names[] = {"BtCOM1", "BtCOM2", "BtCOM3", "BtCOM4"};
        static const char* const captions[] = {"COM 1", "COM 2", "COM 3", "COM 4"};
        PanelButton* panel = panelButton(w, names[index], captions[index], {3, 2, 61, 24}, portFont, kSilver, Qt::black);
        // Each panel is wired one port ahead: a click steps to the next port.
        panel->onClick = [this, index] { handle([this, index] { conn_->BtCOMClick(index); }); };
        panel->setVisible(index == 0);
        BtCOM_[static_cast<std::size_t>(index)] = panel;
    };
    // Creation order is COM 2, then Connect, Disconnect and Exit, then COM 1, 3 and 4; since later
    // siblings lie over earlier ones, COM 2 ends up below the other three port panels.
    portPanel(1);
    BTCon_ = panelButton(w, "BTCon", "Connect", {494, 535, 105, 26}, {Face::Arial, 19, true, true}, kPanelBlue,
                         Qt::yellow);
    BTCon_->onClick = [this] { handle([this] { conn_->BTCon1Click(); }); };
    BtDiscon_ = panelButton(w, "BtDiscon", "Disconnect", {382, 535, 105, 26}, {Face::Arial, 16, true, true},
                            kPanelBlue, Qt::yellow);
    BtDiscon_->onClick = [this] { handle([this] { conn_->BtDiscon1Click(); }); };
    // Disconnect starts hidden at 382, 535, beside Connect at 494, 535.
    BtDiscon_->hide();
    BtExit_ = panelButton(w, "BtExit", "Exit", {598, 535, 65, 26}, {Face::Arial, 19, true, true}, kPanelBlue,
                          Qt::yellow);
    // Not wrapped in handle, like the other exit command BitBtn1.
    BtExit_->onClick = [this] { BtExit1Click(); };
    portPanel(0);
    portPanel(2);
    portPanel(3);

    // The box covers x 55 to 198, and RecordSITime, created next at x 157 to 184, lies over it;
    // the run of spaces keeps the caption out from under the edit, and its tail 'S lands after it.
    RecordSI_ = checkBox(w, "RecordSI", "Sampling Interval           'S", {55, 178, 143, 20}, false);
    RecordSI_->setFont(pixelFont({Face::Arial, 11}));
    paintColours(RecordSI_, kGrey, Qt::white);
    // Only stores the flag; unlike RepeatSet, no further core action runs.
    QObject::connect(RecordSI_, &QCheckBox::clicked, this,
                     [this](bool checked) { handle([this, checked] { core_.C.recording.RecordSI = checked; }); });
    RecordSITime_ = digitEdit(w, "RecordSITime", "10", {157, 178, 27, 21}, &FcommCore::RecordSITimeKeyPress);
    // textEdited is emitted for user edits and not for setText, so putting the core's text in
    // through EditText does not call back into this handler.
    QObject::connect(RecordSITime_, &QLineEdit::textEdited, this, [this](const QString& text) {
        handle([this, text] {
            // Kept so that a text which is no interval can be undone after RecordSITimeChange has
            // seen it.
            const std::string previous = core_.C.recording.RecordSITime;
            core_.C.recording.RecordSITime = text.toStdString();
            // Example: pasting "abc" over "10" runs RecordSITimeChange with "abc", after which
            // intervalText fails and the interval goes back to "10"; typing just "-" is kept.
            core_.RecordSITimeChange();
            // A pasted text that is no interval is reported once, here; recording
            // goes on with the last interval instead of failing on every reading.
            if (!intervalText(core_.C.recording.RecordSITime))
                core_.C.recording.RecordSITime = previous;
        });
    });

    static const char* const switchNames[] = {"IFQuellix", "IFTeskar", "IFMorvane", "IFBrevast", "IFDornel",
                                              "IFOlvira",  "IFPendry", "IFSaltorn", "IFOtherT"};
    static const char* const switchCaptions[] = {"Quellix", "Teskar", "Morvane", "Brevast", "Dornel",
                                                 "Olvira",  "Pendry", "Saltorn", "IFOtherT"};
    const VariantSwitches& s = core_.C.switches;
    // The states are read from the core once, at build time.
    const bool switchStates[] = {s.IFQuellix, s.IFTeskar, s.IFMorvane, s.IFBrevast, s.IFDornel,
                                 s.IFOlvira,  s.IFPendry, s.IFSaltorn, s.IFOtherT};
    // Three to a row: for i = 4, column 1 and row 1 give x 36 + 109 = 145 and y 493 + 24 = 517.
    for (int i = 0; i < 9; ++i) {
        QCheckBox* box = checkBox(w, switchNames[i], switchCaptions[i], {36 + 109 * (i % 3), 493 + 24 * (i / 3), 97, 17},
                                  switchStates[i]);
        box->hide();
        variantSwitches_[static_cast<std::size_t>(i)] = box;
    }

    // A hidden plain text edit that starts with the text Memo1.
    Memo1_ = placed(new QPlainTextEdit(QStringLiteral("Memo1"), w), "Memo1", 366, 500, 65, 26);
    Memo1_->hide();

    buildChart();

    SetFeature_ = pushButton(w, "SetFeature", "SetFeature", {441, 505, 81, 21});
    QObject::connect(SetFeature_, &QPushButton::clicked, this, [this] { handle([this] { conn_->SetFeatureClick(); }); });
    DevListBox_ = placed(new QListWidget(w), "DevListBox", 766, 327, 5, 25);
    // Not run through handle; the row is stored as given, including -1 when the list has no
    // current row.
    QObject::connect(DevListBox_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The user's choice of a line; the mirror blocks this signal when it selects.
        conn_->C.DevListBoxSelected = row;
    });
    // No signal of this list is connected.
    HistoryListBox_ = placed(new QListWidget(w), "HistoryListBox", 766, 29, 5, 23);

    // The EXIT button at the top right, in its own larger font.
    BitBtn1_ = pushButton(w, "BitBtn1", "EXIT", {651, 2, 57, 25});
    BitBtn1_->setFont(pixelFont({Face::Arial, 14, true, true}));
    QObject::connect(BitBtn1_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    RecallDataTest_ = pushButton(w, "RecallDataTest", "RecallData", {510, 5, 75, 17});
    RecallDataTest_->hide();  // RecallDataTestClick has no role
}

// DBGrid1 and Panel1 lie between the recall panel and the limits panel in the form.
void TFCOMM::buildViews()
{
    QWidget* w = client_;
    DBGrid1_ = placed(new ReadingGridView(w), "DBGrid1", 1, 200, 334, 281);
    gridModel_ = new ReadingGridModel(core_.cds1, core_.LongTimeFormat, DBGrid1_);
    // The delegate is given the unit column both as the grid's column and as its own, so it draws
    // only that column and passes every other one to the default painting.
    DBGrid1_->setColumnDelegate(ReadingGridModel::UnitColumn,
                                new UnitColumnDelegate(ReadingGridModel::UnitColumn, DBGrid1_));
    DBGrid1_->setModel(gridModel_);
    // The width list must hold at least ColumnCount entries, one per column index.
    const auto& widths = ReadingGridModel::columnWidths();
    for (int c = 0; c < ReadingGridModel::ColumnCount; ++c)
        DBGrid1_->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    DBGrid1_->setFont(pixelFont({Face::Arial, 12}));
    // The header uses a different face and a smaller size than the cells.
    DBGrid1_->horizontalHeader()->setFont(pixelFont({Face::MsSansSerif, 11}));
    paintColours(DBGrid1_, kSilver, Qt::black);
    // The grid's scroll bar moves with every new row: classic too (see PBar2).
    useClassicStyle(DBGrid1_->verticalScrollBar());

    auto* lcd = new LcdPanel(w);
    placed(lcd, "Panel1", 0, 28, LcdPanel::kWidth, LcdPanel::kHeight);
    // The LCD shows the core's state as it stands at build time.
    lcd->showState(core_.Lcd);
    Panel1_ = lcd;
}

void TFCOMM::buildDial()
{
    auto* dial = new DialView(core_, client_);
    KD_ = dial;
    // Listed in viewRefreshers_ so that the dial is redrawn along with the other views.
    viewRefreshers_.push_back([dial] { dial->refresh(); });
    // The link pictures and the alarm lie on the dial, over its picture.
    auto* ok = new ConnectionPicture(true, KD_);
    ok->setGeometry(5, 5, ConnectionPicture::kWidth, ConnectionPicture::kHeight);
    auto* notOk = new ConnectionPicture(false, KD_);
    notOk->setGeometry(5, 5, ConnectionPicture::kWidth, ConnectionPicture::kHeight);
    auto* alarm = new AlarmPanel(KD_);
    alarm->setObjectName(QStringLiteral("oltext"));
    alarm->setGeometry(109, 72, AlarmPanel::kWidth, AlarmPanel::kHeight);
    CONok_ = ok;
    CONokN_ = notOk;
    oltext_ = alarm;
    // Raised among the dial's children so that they lie over the dial's picture.
    for (QWidget* child : {CONok_, CONokN_, oltext_})
        child->raise();
    CONok_->setVisible(core_.Lcd.CONok);
    CONokN_->setVisible(core_.Lcd.CONokN);
    oltext_->setVisible(core_.Lcd.oltext);
}

void TFCOMM::buildChart()
{
    // The chart gets the messages and file dialogs of the window's edges; like the dial, it is
    // refreshed through viewRefreshers_.
    auto* chart = new ChartView(core_, edges_.messages, edges_.dialogs, client_);
    Chtshow_ = chart;
    viewRefreshers_.push_back([chart] { chart->refresh(); });
}

} // namespace valdrin
