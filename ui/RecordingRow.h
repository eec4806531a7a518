// The recording row under the LCD area and the grid below it: "Repeat", "Sampling
// Interval" with its edit RecordSITime, the tool buttons RecordNew ("Close Data"),
// OpenDataFiles, saveas and BtPrint (and the hidden Print), and the grid DBGrid1 with
// its model over the reading table.
#pragma once

#include "record/Recording.h"
#include "ui/WidgetShow.h"

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QToolButton;
class QWidget;

namespace valdrin {

class ReadingGridModel;
class ReadingGridView;
class ReadingTable;

// What the row's widget events run: the window supplies one function per event.
struct RecordingRowEvents {
    std::function<void()> RecordNewClick, PrintClick, SpeedButton2Click, saveasClick, BtPrintClick;
    std::function<void(bool checked)> RepeatSetClick, RecordSIClick;
    std::function<void(const std::string& text)> RecordSITimeChange;
};

class RecordingRow {
public:
    explicit RecordingRow(RecordingRowEvents events) : events_(std::move(events)) {}

    // Built in the form's order, in three steps.
    void buildToolButtons(QWidget& client);
    void buildRepeatAndGrid(QWidget& client, const RecordingControls& controls, const ReadingTable& table,
                            const std::string& longTimeFormat);  // RepeatSet, DBGrid1
    void buildInterval(QWidget& client, const RecordingControls& controls);  // RecordSI, RecordSITime

    void show(const RecordingControls& controls);
    // Brings the grid up to the table: appended rows in one batch, the newest then the
    // current row, so that the grid follows the newest reading. Costs the same with
    // ten rows or ten million.
    void showTable();
    // Makes the last row the current one (after a command that read the table to its end).
    void followNewestRow();
    // The grid's column titles as the columns stand on the screen.
    std::vector<std::string> columnTitles() const;

private:
    RecordingRowEvents events_;
    QToolButton *RecordNew_ = nullptr, *Print_ = nullptr, *OpenDataFiles_ = nullptr, *saveas_ = nullptr,
                *BtPrint_ = nullptr;
    QCheckBox *RepeatSet_ = nullptr, *RecordSI_ = nullptr;
    EditText RecordSITime_;
    ReadingGridView* DBGrid1_ = nullptr;
    ReadingGridModel* model_ = nullptr;
    int shownRows_ = 0;
};

} // namespace valdrin
