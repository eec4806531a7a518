// The mirror's small steps: each puts one value of the core into one widget when the
// widget shows something else, with the widget's signals blocked (the core already
// ran what the change means), and tells whether it touched the widget. A mirror that
// finds nothing new touches nothing.
#pragma once

#include <QString>

#include <string>

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QWidget;

namespace valdrin {

bool showChecked(QAbstractButton* button, bool checked);
bool showChecked(QAction* action, bool checked);
bool showEnabled(QWidget* widget, bool enabled);
bool showEnabled(QAction* action, bool enabled);
bool showVisible(QWidget* widget, bool visible);
bool showToolTip(QWidget* widget, const QString& tip);
// A label sizes itself to its caption; a hidden one (the frame labels change with
// every frame) only keeps the text until it is shown.
bool showCaption(QLabel* label, const std::string& caption);

// An edit the user types into. The core's text is put in when it changed since it
// was last put in, not whenever it differs from the edit's: a text the core did not
// take (a pasted interval that is no number) stays as the user typed it.
class EditText {
public:
    EditText() = default;
    // The edit shows the core's text as built.
    EditText(QLineEdit* edit, std::string shown) : edit_(edit), shown_(std::move(shown)) {}
    bool show(const std::string& text);

private:
    QLineEdit* edit_ = nullptr;
    std::string shown_;
};

} // namespace valdrin
