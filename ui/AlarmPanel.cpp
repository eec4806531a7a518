/*
 * A fixed-size raised label that shows the overload text "OL !!" centred in bold 35-pixel Arial,
 * white on mid grey, kept as plain text.
 */
#include "ui/AlarmPanel.h"

#include "ui/Faces.h"

namespace valdrin {

AlarmPanel::AlarmPanel(QWidget* parent)
    : QLabel(QStringLiteral("OL !!"), parent)
{
    setObjectName(QStringLiteral("oltext"));
    setFixedSize(kWidth, kHeight);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setFont(pixelFont({Face::Arial, 35, true}));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(128, 128, 128));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    // Without this a QLabel does not paint the palette's Window colour, and the grey would not
    // show.
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

} // namespace valdrin
