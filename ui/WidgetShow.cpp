/*
 * Each helper compares what the widget shows with the wanted value, leaves the widget alone and
 * returns false when they match, and otherwise sets it and returns true; checked states and edit
 * texts are set with the widget's signals blocked, while enabled states, visibility, tool tips and
 * label captions are not.
 */
#include "ui/WidgetShow.h"

#include "ui/SystemText.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace valdrin {

bool showChecked(QAbstractButton* button, bool checked)
{
    if (button->isChecked() == checked)
        return false;
    const QSignalBlocker block(button);
    button->setChecked(checked);
    return true;
}

bool showChecked(QAction* action, bool checked)
{
    if (action->isChecked() == checked)
        return false;
    const QSignalBlocker block(action);
    action->setChecked(checked);
    return true;
}

bool showEnabled(QWidget* widget, bool enabled)
{
    if (widget->isEnabled() == enabled)
        return false;
    widget->setEnabled(enabled);
    return true;
}

bool showEnabled(QAction* action, bool enabled)
{
    if (action->isEnabled() == enabled)
        return false;
    action->setEnabled(enabled);
    return true;
}

bool showVisible(QWidget* widget, bool visible)
{
    // isHidden is the widget's own flag, not whether it is on screen: with visible true and
    // isHidden false nothing is done, even if a parent is hidden.
    if (widget->isHidden() != visible)
        return false;
    widget->setVisible(visible);
    return true;
}

bool showToolTip(QWidget* widget, const QString& tip)
{
    if (widget->toolTip() == tip)
        return false;
    widget->setToolTip(tip);
    return true;
}

bool showCaption(QLabel* label, const std::string& caption)
{
    const QString text = qtText(caption);
    if (label->text() == text)
        return false;
    label->setText(text);
    // A label that is hidden inside its window keeps its old size; adjustSize runs only when it
    // shows.
    if (label->isVisibleTo(label->window()))
        label->adjustSize();
    return true;
}

bool EditText::show(const std::string& text)
{
    // shown_ is compared first, so when the core sends the same text again, whatever the user
    // typed stays in the edit.
    if (text == shown_)
        return false;
    // shown_ is updated even when the edit already holds the text, so the next call compares
    // against it.
    shown_ = text;
    const QString value = qtText(text);
    if (edit_->text() == value)
        return false;
    const QSignalBlocker block(edit_);
    edit_->setText(value);
    return true;
}

} // namespace valdrin
