#pragma once
// The drive, folder and file lists over the Windows drives of platform/files.

#include "platform/forms/control.h"

#include <QStringList>

namespace platform::files {
class Files;
} // namespace platform::files

namespace platform::forms {

using namespace Qt::StringLiterals;

// Names each drive "c: [label]". Choosing a drive raises Change; setting one that is not ready from
// the program fails with 68.
class DriveList : public Control {
public:
    DriveList(Container* container, const QString& name, platform::files::Files& files, int index = -1);
    QString drive() const;               // the entry of the chosen drive, "c: [label]"
    void setDrive(const QString& drive); // by its letter: "d:", "D:\x" or an entry
    QString list(int index) const;
    int listCount() const;
    int listIndex() const { return index_; }
    void setListIndex(int index);
    void refresh();

    std::function<void()> onChange;

    void userChoose(int index);

private:
    platform::files::Files& files_;
    QStringList entries_;
    QString letters_;
    int index_ = -1;
};

// The current folder with its ancestors above it and its subfolders below. A click or an arrow key
// only highlights (ListIndex, Click); a double click or Enter opens the highlighted folder (Path,
// Change).
class FolderList : public Control {
public:
    FolderList(Container* container, const QString& name, platform::files::Files& files, int index = -1);
    QString path() const { return path_; }
    // Absolute or relative to the list's path; fails with 76 for a missing folder, 68 for a drive
    // that is not ready, and then changes nothing.
    void setPath(const QString& path);
    // Ancestors count down from -2 (parent) to the root; -1 is the open folder; subfolders from 0.
    QString list(int index) const;
    int listCount() const { return int(subfolders_.size()); }
    int listIndex() const { return highlighted_; }
    void setListIndex(int index);
    void refresh();

    std::function<void()> onChange;

    void userHighlight(int index);
    void userDblClick() override;
    bool userKeyAction(int keyCode, int shiftState) override;

private:
    void fill();
    void openHighlighted();
    int rowOf(int index) const;
    platform::files::Files& files_;
    QString path_;
    QStringList ancestors_; // full paths, root first, the open folder last
    QStringList subfolders_;
    int highlighted_ = -1;
};

// The files of a folder that match the pattern ("*.bmp;*.ico").
class FileList : public Control {
public:
    FileList(Container* container, const QString& name, platform::files::Files& files, int index = -1);
    QString path() const { return path_; }
    void setPath(const QString& path); // fails with 76 or 68 and changes nothing
    QString pattern() const { return pattern_; }
    void setPattern(const QString& pattern);
    QString fileName() const; // the chosen name, empty when none
    void setFileName(const QString& name);
    QString list(int index) const;
    int listCount() const { return int(names_.size()); }
    int listIndex() const { return index_; }
    void setListIndex(int index); // Click when it changes
    void refresh();

    void userChoose(int index);

private:
    void fill();
    platform::files::Files& files_;
    QString path_;
    QString pattern_ = u"*.*"_s;
    QStringList names_;
    int index_ = -1;
};

} // namespace platform::forms
