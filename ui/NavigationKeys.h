// Keys that move the focus or the caret. They never reach an edit's key filter: the
// window takes Tab before the edit sees its character, and the others type none.
#pragma once

#include <QKeyEvent>

namespace valdrin {

inline bool isNavigationKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

} // namespace valdrin
