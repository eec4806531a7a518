/*
 * Saves the chart as a bitmap file. BtSaveClick asks for a name with the .bmp dialog options and
 * paints the chart through paintChart into a white RGB32 image of the given size and font.
 * writeBitmapFile then writes the image and returns an error text, or nothing on success. A
 * failure is shown as an application error, and a success is reported with the file's absolute
 * path.
 */
#include "ui/ChartPicture.h"

#include "ui/ChartPainter.h"
#include "ui/SystemText.h"

#include <QFileInfo>
#include <QFont>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace valdrin {

FileDialogOptions SavePictureDialog1()
{
    FileDialogOptions options;
    options.filter = "Bitmaps (*.bmp)|*.bmp";
    options.defaultExtension = "bmp";
    options.overwritePrompt = true;
    options.resizable = true;
    return options;
}

QImage chartPicture(const ChartModel& model, QSize size, const QFont& font)
{
    QImage picture(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the fill gives a defined background before the chart
    // paints over it.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // The font decides the label sizes, and through chartLayout the places of the axis and the
    // plot.
    painter.setFont(font);
    paintChart(painter, model, size);
    return picture;
}

std::optional<std::string> writeBitmapFile(const QImage& picture, const std::string& path)
{
    const QString name = qtText(path);
    // Written beside the target and renamed over it at the end, so that a failed
    // write leaves no half picture and an existing file stays as it was.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return "Cannot create file \"" + path + "\". " + systemText(file.errorString());
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture)) {
        // The file's own error is preferred when it has one; otherwise the writer's reason is
        // used.
        const std::string reason = file.error() != QFileDevice::NoError ? systemText(file.errorString())
                                                                         : systemText(writer.errorString());
        // Drops the partly written temporary file, so the target keeps its old content.
        file.cancelWriting();
        return "Cannot write file \"" + path + "\". " + reason;
    }
    if (!file.commit())
        return "Cannot write file \"" + path + "\". " + systemText(file.errorString());
    return std::nullopt;
}

void BtSaveClick(const ChartModel& model, QSize size, const QFont& font, Messages& messages, FileDialogs& dialogs)
{
    const std::optional<std::string> name = dialogs.saveFileName(SavePictureDialog1());
    // A cancelled dialog ends here without any message.
    if (!name)
        return;
    if (const auto error = writeBitmapFile(chartPicture(model, size, font), *name)) {
        messages.applicationError(*error);
        return;
    }
    // QFileInfo resolves a relative name against the current directory, so the message always
    // shows a full path.
    const std::string full = systemText(QFileInfo(qtText(*name)).absoluteFilePath());
    messages.information("Graphic has saved on " + full, "Information");
}

} // namespace valdrin
