// Helpers that give the window's controls their design settings: names, places,
// fonts (ui/Faces.h) and colours, the digit edits with their key filters, and the
// kinds of control that several panels build.
#pragma once

#include "ui/Faces.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace valdrin {

class PanelButton;

// Object name, place in the parent, and the accessible name (the caption or hint
// that a screen reader and a test find it by).
template <class W>
W* placed(W* widget, const char* name, QRect place, const QString& accessible = {})
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    if (!accessible.isEmpty())
        widget->setAccessibleName(accessible);
    return widget;
}

// Background (and optionally text) colour of a widget that fills its background.
void paintColours(QWidget* widget, const QColor& background, const QColor& text = QColor());

// An edit that takes only the characters accept lets through as typed keys; keys
// without text and shortcuts pass, so a paste is not filtered.
QLineEdit* digitEdit(QWidget* parent, const char* name, const std::string& text, QRect place, bool (*accept)(char));

QPushButton* pushButton(QWidget* parent, const char* name, const char* caption, QRect place);

// In the classic look: the captions were laid out for the classic box ("Sampling
// Interval" ends just before the interval edit that sits in its gap).
QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, QRect place);

// A bevelled panel used as a button: the port panels and the three off-screen panels.
PanelButton* panelButton(QWidget* parent, const char* name, const char* caption, QRect place, FontChoice font,
                         const QColor& background, const QColor& text);

// A label at its place's top left, sized to its caption in its font (the parent's
// when none is given), and again whenever it is shown.
QLabel* sizedLabel(QWidget* parent, const char* name, const std::string& caption, QRect place,
                   const QFont* font = nullptr);

// A hidden sunken panel in silver: the recall and limits panels.
QFrame* loweredPanel(QWidget* parent, const char* name, QRect place);

// Gives a widget the classic Windows look: the block bar, the plain scroll bar and
// the check box whose caption starts where the meter programs of its time put it
// (13-pixel box, 4-pixel gap). One style object serves the whole window.
void useClassicStyle(QWidget* widget);

inline const QColor kSilver(192, 192, 192);
inline const QColor kGrey(128, 128, 128);

} // namespace valdrin
