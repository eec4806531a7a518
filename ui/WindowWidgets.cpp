#include "ui/WindowWidgets.h"

#include "ui/NavigationKeys.h"
#include "ui/SystemText.h"
#include "ui/WindowEventHook.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

namespace valdrin {

void useClassicStyle(QWidget* widget)
{
    QWidget* owner = widget->window();
    auto* style = owner->findChild<QStyle*>(QStringLiteral("classicStyle"), Qt::FindDirectChildrenOnly);
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Windows"));
        if (!style)
            return;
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
    if (text.isValid()) {
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::ButtonText, text);
    }
    widget->setPalette(palette);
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
        if (typed.size() != 1 || typed[0].unicode() > 0xFF)
            return !typed.isEmpty();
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
