/*
 * Builds the window's controls with fixed names, places, colours and fonts, and gives check boxes
 * a classic Windows look. Each builder creates the widget under its parent, sets name, geometry
 * and accessible name through placed, then applies palette or style. ClassicStyle wraps the
 * Windows style and changes only the check box's indicator colours and caption spacing;
 * useClassicStyle keeps one instance per top-level window. digitEdit filters typed keys through an
 * event hook with a per-edit accept function.
 */
#include "ui/WindowWidgets.h"

#include "ui/NavigationKeys.h"
#include "ui/SystemText.h"
#include "ui/WindowEventHook.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <memory>

namespace valdrin {

namespace {
// The classic look, with the check box drawn as that look draws it whatever the
// control's colours: a white box in a sunken frame with a black tick (the system's
// window colours), and its caption 4 pixels after the box.
class ClassicStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The caption starts this far after the box's last column: a 4-pixel gap.
        if (metric == PM_CheckBoxLabelSpacing)
            return 5;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Every other element, and a check box drawn without an option, goes to the Windows style
        // unchanged.
        if (element != PE_IndicatorCheckBox || !option) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        // The option is const, so it is copied, keeping the button fields when it is a
        // QStyleOptionButton, and only the copy's palette is replaced.
        std::unique_ptr<QStyleOption> box(button ? new QStyleOptionButton(*button) : new QStyleOption(*option));
        // Without this the box would take Base and Text from the palette the widget inherits, such
        // as the silver that paintColours sets on the lowered panels.
        box->palette = indicatorPalette();
        QProxyStyle::drawPrimitive(element, box.get(), painter, widget);
    }

private:
    static QPalette indicatorPalette()
    {
        QPalette p;
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        // setColor without a group sets every group, so this disabled override must come after the
        // Text line above.
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
        for (QPalette::ColorRole face : {QPalette::Window, QPalette::Button, QPalette::Midlight})
            p.setColor(face, QColor(192, 192, 192));
        p.setColor(QPalette::Light, Qt::white);
        p.setColor(QPalette::Dark, QColor(128, 128, 128));
        p.setColor(QPalette::Shadow, Qt::black);
        return p;
    }
};
} // namespace

void useClassicStyle(QWidget* widget)
{
    QWidget* owner = widget->window();
    // The style is found by object name among the window's direct children. The widget must
    // already be in its window, or window() returns the widget itself and it gets a style of its
    // own.
    auto* style = owner->findChild<QStyle*>(QStringLiteral("classicStyle"), Qt::FindDirectChildrenOnly);
    if (!style) {
        QStyle* windows = QStyleFactory::create(QStringLiteral("Windows"));
        // Where the platform has no Windows style, the widget keeps its current style.
        if (!windows)
            return;
        // QProxyStyle takes ownership of the Windows style, and parenting to the window deletes
        // both with it.
        style = new ClassicStyle(windows);
        style->setObjectName(QStringLiteral("classicStyle"));
        style->setParent(owner);
    }
    widget->setStyle(style);
}

void paintColours(QWidget* widget, const QColor& background, const QColor& text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Button, background);
    // An invalid colour, the default, leaves the text roles as they were.
    if (text.isValid()) {
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::ButtonText, text);
    }
    widget->setPalette(palette);
    // Without auto-fill the widget's background is not painted with the Window colour.
    widget->setAutoFillBackground(true);
}

QLineEdit* digitEdit(QWidget* parent, const char* name, const std::string& text, QRect place, bool (*accept)(char))
{
    auto* edit = placed(new QLineEdit(qtText(text), parent), name, place, QString::fromLatin1(name));
    paintColours(edit, kSilver, Qt::black);
    // The key filter sees typed characters only: keys without text, navigation keys
    // and shortcuts (a paste among them) pass, so pasted text is not filtered.
    new EventHook(edit, [accept](QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isNavigationKey(*key) || key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        const QString typed = key->text();
        // Text of more than one character, or a character above Latin-1, is blocked when not
        // empty; empty text, as from Shift alone, passes.
        if (typed.size() != 1 || typed[0].unicode() > 0xFF)
            return !typed.isEmpty();
        // Returning true swallows the key. For example, typing 5 hands '5' to accept, and the key
        // is kept only if accept returns true.
        return !accept(static_cast<char>(typed[0].unicode()));
    });
    return edit;
}

QPushButton* pushButton(QWidget* parent, const char* name, const char* caption, QRect place)
{
    return placed(new QPushButton(qtText(caption), parent), name, place, qtText(caption));
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, QRect place)
{
    auto* box = placed(new QCheckBox(qtText(caption), parent), name, place, qtText(caption));
    useClassicStyle(box);
    return box;
}

PanelButton* panelButton(QWidget* parent, const char* name, const char* caption, QRect place, FontChoice font,
                         const QColor& background, const QColor& text)
{
    auto* panel = placed(new PanelButton(qtText(caption), parent), name, place, qtText(caption));
    panel->setFont(pixelFont(font));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    paintColours(panel, background, text);
    return panel;
}

QLabel* sizedLabel(QWidget* parent, const char* name, const std::string& caption, QRect place, const QFont* font)
{
    auto* label = new QLabel(qtText(caption), parent);
    if (font)
        label->setFont(*font);
    label->adjustSize();
    sizeWhenShown(label);
    // Only the top left of place is used; the size comes from the caption.
    return placed(label, name, QRect(place.topLeft(), label->size()), label->text());
}

QFrame* loweredPanel(QWidget* parent, const char* name, QRect place)
{
    auto* panel = placed(new QFrame(parent), name, place);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    paintColours(panel, kSilver, Qt::black);
    panel->hide();
    return panel;
}

} // namespace valdrin
