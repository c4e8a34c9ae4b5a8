#pragma once
// The scripted user: acts on controls as a person does. Clicks, keys and mouse actions are refused
// (and fail the test) when the control is disabled or hidden, or its form or a container is.

#include "platform/forms/control.h"

#include <QString>
#include <QStringList>
#include <vector>

class QMimeData;

namespace platform::forms {
class ComboBox;
class DriveList;
class FileList;
class FolderList;
class Form;
class ListControl;
class Menu;
class ScrollBar;
} // namespace platform::forms

namespace harness {

namespace forms = platform::forms;

class ScriptedUser {
public:
    // Clicks the control; false (without failing) when the user could not reach it.
    bool tryClick(forms::Control& control);
    void click(forms::Control& control);
    void click(forms::Menu& item);
    void dblClick(forms::Control& control);

    // Types the text key by key through the control's key events (KeyDown, KeyPress, the widget).
    void type(forms::Control& control, const QString& text);
    // Presses one key (a Qt::Key) with its modifiers, the character it types if any. Pressed on a
    // form, the key goes to the control that has the form's focus.
    void pressKey(forms::Control& control, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString& text = {});

    void choose(forms::ListControl& list, int index);
    void choose(forms::ListControl& list, const QString& item);
    // A click on an entry of a drive, folder or file list (a folder list's ancestors count from -2).
    void choose(forms::DriveList& list, int index);
    void choose(forms::FolderList& list, int index);
    void choose(forms::FileList& list, const QString& name);

    // Drags the thumb through the values and lets go.
    void dragThumb(forms::ScrollBar& bar, const std::vector<int>& values);

    // The mouse over the control, at x, y in its event scale; `button` as the classic events count.
    void mouseDown(forms::Control& control, int button, double x, double y, int shift = 0);
    void mouseMove(forms::Control& control, int buttons, double x, double y, int shift = 0);
    void mouseUp(forms::Control& control, int button, double x, double y, int shift = 0);

    // Drags from another program onto the control and drops there: files (host paths) as a file
    // manager offers them, or any other data. Whether the drop was taken.
    bool dropFiles(forms::Control& control, const QStringList& hostPaths);
    bool drop(forms::Control& control, const QMimeData& data);

    // The close box of a form (fails the test when the form has none).
    void closeBox(forms::Form& form);
    // A close through the window system (Alt+F4, the window manager's menu), with or without a close
    // box.
    void windowSystemClose(forms::Form& form);

private:
    bool reachable(forms::Control& control, const char* action);
    void sendMouse(forms::Control& control, int type, int button, int buttons, double x, double y, int shift);
};

} // namespace harness
