// FCOMM's table file and report commands: the save and load commands on the grid's
// table, and the print command's preview. Each repaints the whole window after.
#include "ui/BrevastF.h"

#include "ui/TableFileCommands.h"

namespace valdrin {

// A text file's header follows the grid's columns as they stand on the screen.
TableFileOptions TFCOMM::tableFileOptions() const
{
    TableFileOptions options;
    options.longTimeFormat = core_.longTimeFormat();
    options.columnTitles = recordingRow_.columnTitles();
    return options;
}

// The grid shows the table as it is now (a load's rows at once), then everything is
// painted again.
void TFCOMM::repaintAll()
{
    mirror();
    repaint();
}

void TFCOMM::saveasClick()
{
    bool saved = false;
    handle([&] { saved = valdrin::saveasClick(core_.table(), edges_.dialogs, edges_.messages, tableFileOptions()); });
    // The save read the table to its end: the last row is the current one.
    if (saved)
        recordingRow_.followNewestRow();
    repaintAll();
}

void TFCOMM::SpeedButton2Click()
{
    handle([&] { valdrin::SpeedButton2Click(core_, edges_.dialogs, edges_.messages, tableFileOptions()); });
    repaintAll();
}

void TFCOMM::BtPrintClick()
{
    if (Report1_.showing())
        return;
    bool shown = false;
    handle([&] { shown = Report1_.show(core_.table(), core_.longTimeFormat(), edges_.messages); });
    // Building the report read the table to its end: the last row is the current one.
    if (shown)
        recordingRow_.followNewestRow();
    repaintAll();
}

} // namespace valdrin
