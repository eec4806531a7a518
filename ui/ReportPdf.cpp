#include "ui/ReportPdf.h"

#include "ui/Faces.h"
#include "ui/Glyphs.h"
#include "ui/SystemText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <optional>
#include <string_view>

namespace valdrin {

namespace {

QFont arial(double sizePt)
{
    QFont font = faceFont(Face::Arial);
    font.setPointSizeF(sizePt);
    return font;
}

// What a glyph-face text reads as: letters, digits and marks as themselves, the
// unit signs as the characters they stand for. Nothing for a text holding one of
// the meter's other signs (HOLD, record, battery, diode, continuity), which no
// character says.
std::optional<QString> readableText(std::string_view glyphs)
{
    QString text;
    for (const char c : glyphs) {
        switch (c) {
        case '+': text += QChar(0x00B5); break;  // micro
        case '*': text += QChar(0x03A9); break;  // ohm
        case '#': text += QStringLiteral("\u00B0C"); break;
        case '?': text += QStringLiteral("\u00B0F"); break;
        case '%': text += QLatin1Char('%'); break;
        case '"': case '!': case '$': case ')': case '&': case '(': return std::nullopt;
        default: text += QLatin1Char(c); break;
        }
    }
    return text;
}

} // namespace

QtReportPainter::QtReportPainter(QPainter& painter, QPagedPaintDevice& device)
    : painter_(painter), device_(device), dotsPerMm_(device.logicalDpiX() / 25.4)
{
}

qreal QtReportPainter::toDevice(double mm) const { return mm * dotsPerMm_; }

void QtReportPainter::beginPage(const ReportPage&)
{
    if (!firstPage_)
        device_.newPage();
    firstPage_ = false;
    painter_.setPen(Qt::black);
}

void QtReportPainter::drawText(const ReportText& text)
{
    if (text.text.empty())
        return;
    const QPointF topLeft(toDevice(text.xMm), toDevice(text.yMm));
    if (text.font == ReportFont::Arial) {
        const QFont font = arial(text.sizePt);
        painter_.setFont(font);
        const QFontMetricsF metrics(font, &device_);
        const QString content = qtText(text.text);
        qreal x = topLeft.x();
        if (text.widthMm && text.align == ReportAlign::Center)
            x += (toDevice(*text.widthMm) - metrics.horizontalAdvance(content)) / 2;
        painter_.drawText(QPointF(x, topLeft.y() + metrics.ascent()), content);
        return;
    }
    // The glyph face is as high as the font's size: 10 pt is 10/72 inch.
    const qreal height = text.sizePt / 72.0 * 25.4 * dotsPerMm_;
    qreal x = topLeft.x();
    if (text.widthMm && text.align == ReportAlign::Center)
        x += (toDevice(*text.widthMm) - glyphTextWidth(GlyphFont::KelvoA2, height, text.text)) / 2;
    drawGlyphText(painter_, GlyphFont::KelvoA2, QPointF(x, topLeft.y()), height, text.text);
    drawHiddenText(text, QPointF(x, topLeft.y()), height);
}

// Glyph outlines are shapes to a PDF reader: it finds no text in them. The same
// text goes under them as real text in a fully transparent pen, which a reader
// searches and copies and nothing shows: Arial as high as the glyph face, with its
// baseline on the face's and stretched to the outlines' width.
void QtReportPainter::drawHiddenText(const ReportText& text, QPointF topLeft, qreal height)
{
    const std::optional<QString> readable = readableText(text.text);
    if (!readable || readable->trimmed().isEmpty())
        return;
    const QFont font = arial(text.sizePt);
    const QFontMetricsF metrics(font, &device_);
    const qreal natural = metrics.horizontalAdvance(*readable);
    if (natural <= 0)
        return;
    painter_.save();
    painter_.setFont(font);
    painter_.setPen(QColor(0, 0, 0, 0));
    painter_.translate(topLeft.x(), topLeft.y() + kGlyphBaseline * height);
    painter_.scale(glyphTextWidth(GlyphFont::KelvoA2, height, text.text) / natural, 1);
    painter_.drawText(QPointF(0, 0), *readable);
    painter_.restore();
}

void QtReportPainter::endPage() {}

bool writeReportPdf(const std::vector<ReportPage>& pages, const QString& path)
{
    if (pages.empty())
        return false;
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    writer.setResolution(1200);
    writer.setTitle(QStringLiteral("The Data Print Title"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QtReportPainter reportPainter(painter, writer);
    renderReport(pages, reportPainter);
    return painter.end();
}

} // namespace valdrin
