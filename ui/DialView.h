// The needle dial KD: a white panel with a lowered bevel holding the dial picture
// KD1. The picture keeps what was drawn on it, as a canvas does: refresh() paints
// the whole face only when KDsetup built it from other inputs than the face drawn,
// otherwise it puts the face back where the needle drawn last stood (from a copy of
// the face) and draws the needle where the model has it, if shown.
// Only the pixels near the two needles reach the screen: a frame costs a few thousand
// pixels, not the whole dial. The enlarge and restore images KdFd and KdSx exist
// but stay hidden, so the dial keeps its size.
#pragma once

#include <QFrame>
#include <QImage>
#include <QRegion>

#include <optional>

#include "chart/DialModel.h"

class QLabel;

namespace valdrin {

class FcommCore;

class DialView : public QFrame {
public:
    DialView(FcommCore& core, QWidget* parent);

    // Brings the picture up to the core's dial: the face when its inputs differ from
    // those drawn, otherwise only the needle. Returns what it asked the screen to
    // repaint, in the panel's pixels (empty when nothing changed).
    QRegion refresh();

    // The picture KD1 as drawn, in the panel's client area, at the device pixel
    // ratio of the screen it was last shown on.
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void KDResize();
    // refresh() without asking the screen to repaint.
    QRegion redraw();
    void drawNeedle();
    void eraseNeedle();
    // The part of the picture that the needle drawn last covers.
    QRegion needleRegion() const;

    FcommCore& core_;
    qreal ratio_;  // device pixels per logical one of picture_ and face_
    QImage picture_;
    QImage face_; // the face alone: what lies under the needle
    QLabel* KdFd_;
    QLabel* KdSx_;
    std::optional<DialParams> drawnFace_; // the inputs of the face in face_
    bool needleDrawn_ = false;
    DialPoint needleTip_{0, 0}, needleBase_{0, 0};
    QRegion needleUnder_;  // what the needle drawn last covers
};

} // namespace valdrin
