/*
 * Maps the two text faces to Qt fonts and applies a FontChoice's pixel size, weight and slant to
 * them.
 */
#include "ui/Faces.h"

namespace valdrin {

QFont faceFont(Face face)
{
    QFont font(face == Face::Arial ? QStringLiteral("Liberation Sans") : QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont pixelFont(FontChoice choice)
{
    QFont font = faceFont(choice.face);
    font.setPixelSize(choice.pixels);
    font.setBold(choice.bold);
    font.setItalic(choice.italic);
    return font;
}

} // namespace valdrin
