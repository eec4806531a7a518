// The two text faces of the window, its views and the printed report, chosen here
// only: Arial is its metric twin Liberation Sans (fonts-liberation), MS Sans Serif
// the desktop's default sans face.
#pragma once

#include <QFont>

namespace valdrin {

enum class Face { MsSansSerif, Arial };

QFont faceFont(Face face);

struct FontChoice {
    Face face = Face::MsSansSerif;
    int pixels = 11;
    bool bold = false;
    bool italic = false;
};

// Sized in pixels, so that nothing scales with the desktop's font size.
QFont pixelFont(FontChoice choice);

} // namespace valdrin
