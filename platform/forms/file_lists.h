#pragma once
// The drive, folder and file lists over the Windows drives of platform/files.

#include "platform/forms/control_bases.h"

#include <QStringList>

namespace platform::files {
class Files;
} // namespace platform::files

class QComboBox;

namespace platform::forms {

class ChoiceList;

using namespace Qt::StringLiterals;

// Names each drive "c: [label]". Choosing a drive raises Change; setting one that is not ready from
// the program fails with 68.
class DriveList : public ControlOf<QComboBox, ListControl> {
public:
    DriveList(Container* container, const QString& name, platform::files::Files& files, int index = -1);
    QString drive() const;               // the entry of the chosen drive, "c: [label]"
    void setDrive(const QString& drive); // by its letter: "d:", "D:\x" or an entry
    QString list(int index) const override;
    int listCount() const override;
    void setListIndex(int index) { chooseIndex(index, 0, onChange); }
    void refresh();

    std::function<void()> onChange;

protected:
    void showIndex(int index) override;
    // Change when the drive is another; the same drive again raises nothing.
    void takeChoice(int index) override;

private:
    platform::files::Files& files_;
    QStringList entries_;
    QString letters_;
};

// The current folder with its ancestors above it and its subfolders below. A click or an arrow key
// only highlights (ListIndex, Click); a double click or Enter opens the highlighted folder (Path,
// Change).
class FolderList : public ControlOf<ChoiceList, ListControl> {
public:
    FolderList(Container* container, const QString& name, platform::files::Files& files, int index = -1);
    QString path() const { return path_; }
    // Absolute or relative to the list's path; fails with 76 for a missing folder, 68 for a drive
    // that is not ready, and then changes nothing.
    void setPath(const QString& path);
    // Ancestors count down from -2 (parent) to the root; -1 is the open folder; subfolders from 0.
    QString list(int index) const override;
    int listCount() const override { return int(subfolders_.size()); }
    void setListIndex(int index) { chooseIndex(index, -int(ancestors_.size()), onClick); }
    void refresh();

    std::function<void()> onChange;

    void userHighlight(int index);
    void userDblClick() override;
    bool userKeyAction(int keyCode, int shiftState) override;

protected:
    void showIndex(int index) override;

private:
    void fill();
    void openHighlighted();
    int rowOf(int index) const;
    platform::files::Files& files_;
    QString path_;
    QStringList ancestors_; // full paths, root first, the open folder last
    QStringList subfolders_;
};

// The files of a folder that match the pattern ("*.bmp;*.ico").
class FileList : public ControlOf<ChoiceList, ListControl> {
public:
    FileList(Container* container, const QString& name, platform::files::Files& files, int index = -1);
    QString path() const { return path_; }
    void setPath(const QString& path); // fails with 76 or 68 and changes nothing
    QString pattern() const { return pattern_; }
    void setPattern(const QString& pattern);
    QString fileName() const; // the chosen name, empty when none
    void setFileName(const QString& name);
    QString list(int index) const override;
    int listCount() const override { return int(names_.size()); }
    void setListIndex(int index) { chooseIndex(index, -1, onClick); } // Click when it changes
    void refresh();

protected:
    void showIndex(int index) override;

private:
    void fill();
    platform::files::Files& files_;
    QString path_;
    QString pattern_ = u"*.*"_s;
    QStringList names_;
};

} // namespace platform::forms
