/*
 * Shows the drives, a folder's surroundings and a folder's files as list controls, all read
 * through a Files object the caller keeps alive. Each list holds its own copy of what it read, and
 * the row chosen is lastIndex_ into that copy, so the widget's rows and the copy must be rebuilt
 * together. User choices arrive from the widget and end in setListIndex or an event; changes the
 * program makes to the widget are done with its signals blocked. The lists don't follow one
 * another: a handler has to pass a new drive or path on.
 */
#include "platform/forms/file_lists.h"

#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/forms/form.h"
#include "platform/forms/toolkit.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace platform::forms {

namespace {

// A folder given absolutely or against `base`, as the drives name it on disk; throws 68 or 76.
QString canonicalFolder(const platform::files::Files& files, const QString& base, const QString& path) {
    // With base "C:\a", "b" becomes "C:\a\b" and "\b" becomes "C:\b". A colon in second place is
    // enough to count as absolute, so "D:b" goes to folderPath as it is.
    QString p = path.trimmed();
    const bool absolute = p.size() >= 2 && p[1] == QLatin1Char(':');
    if (!absolute) {
        if (p.startsWith(QLatin1Char('\\')))
            p = base.left(2) + p;
        else
            p = base + (base.endsWith(QLatin1Char('\\')) ? QString() : u"\\"_s) + p;
    }
    return files.folderPath(p);
}

// "C:\a\b" gives "C:\a" and "C:\a" gives "C:\". A root gives itself, so a loop that climbs must
// stop at the root on its own.
QString parentOf(const QString& path) {
    const int cut = int(path.lastIndexOf(QLatin1Char('\\')));
    if (cut <= 2) return path.left(3); // "C:\"
    return path.left(cut);
}

// A root has no name after its backslash, so "C:\" is shown as "c:\"; "C:\a\b" gives "b".
QString lastName(const QString& path) {
    if (path.size() <= 3) return path.left(2).toLower() + QLatin1Char('\\');
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString join(const QString& folder, const QString& name) {
    return folder + (folder.endsWith(QLatin1Char('\\')) ? QString() : u"\\"_s) + name;
}

} // namespace

// ---- DriveList

DriveList::DriveList(Container* c, const QString& name, platform::files::Files& files, int index)
    : ControlOf(c, name, index, new QComboBox(c->containerWidget())), files_(files) {
    setDefaultColors(syscolor::WindowText, syscolor::WindowBackground);
    refresh();
    // Qt emits activated only for a user's choice, and also when the same entry is picked again.
    QObject::connect(widget(), &QComboBox::activated, [this](int i) { userChoose(i); });
}

// entries_ and letters_ are filled side by side, one character per drive, so a position in
// letters_ is also the row in the box.
void DriveList::refresh() {
    entries_.clear();
    letters_.clear();
    for (const auto& d : files_.drives()) {
        letters_ += d.letter;
        entries_ << (d.label.isEmpty() ? u"%1:"_s.arg(d.letter) : u"%1: [%2]"_s.arg(d.letter).arg(d.label));
    }
    const QChar current =
        lastIndex_ >= 0 && lastIndex_ < letters_.size() ? letters_[lastIndex_] : files_.curDrive();
    lastIndex_ = int(letters_.indexOf(current));
    QComboBox* w = widget();
    QSignalBlocker block(w);
    w->clear();
    w->addItems(entries_);
    w->setCurrentIndex(lastIndex_);
}

QString DriveList::drive() const {
    return entries_.value(lastIndex_);
}
QString DriveList::list(int i) const {
    return entries_.value(i);
}
int DriveList::listCount() const {
    return int(entries_.size());
}

void DriveList::setDrive(const QString& drive) {
    // Only the first character counts, lowered to match letters_: "D:\x" looks for "d". Empty text
    // takes the same error as an unknown letter.
    const int i = drive.isEmpty() ? -1 : int(letters_.indexOf(drive.at(0).toLower()));
    if (i < 0) throw PlatformError(err::DeviceUnavailable, standardErrorText(err::DeviceUnavailable));
    // Called only for the error it throws; it must come before setListIndex so that a failure
    // leaves the choice as it was.
    files_.toHost(QString(letters_[i]) + u":\\"_s); // 68 when the drive is not ready
    setListIndex(i);
}

void DriveList::showIndex(int i) {
    QSignalBlocker block(qtWidget());
    widget()->setCurrentIndex(i);
}

// A user may choose a drive that is not ready; the window's Change handler meets the error.
void DriveList::takeChoice(int i) {
    // Compared first, because setListIndex may move lastIndex_.
    const bool changed = i != lastIndex_;
    setListIndex(i);
    // The drive is what the user chose: heard after whatever its Change moved.
    if (changed) form().announce(drive());
}

// ---- FolderList

FolderList::FolderList(Container* c, const QString& name, platform::files::Files& files, int index)
    : ControlOf(c, name, index, new ChoiceList(c->containerWidget())), files_(files) {
    ChoiceList* w = widget();
    setDefaultColors(syscolor::WindowText, syscolor::WindowBackground);
    // Qt delivers a list's mouse events to its viewport, not to the list widget itself.
    watch(w->viewport());
    path_ = files_.curDir();
    fill();
    // Turns a row into a list index, the reverse of rowOf. With three ancestors, row 2 is -1 (the
    // open folder) and row 3 is 0 (the first subfolder).
    w->chosen = [this](int row) { userHighlight(row - int(ancestors_.size())); };
}

// The folder is read into a local list first, so an error from listFolders leaves the old rows and
// lists in place. Afterwards the open folder is highlighted, without an event.
void FolderList::fill() {
    QStringList subs;
    for (const QString& n : files_.listFolders(path_))
        subs << join(path_, n);
    subfolders_ = subs;
    ancestors_.clear();
    for (QString p = path_;; p = parentOf(p)) {
        ancestors_.prepend(p);
        if (p.size() <= 3) break;
    }
    ChoiceList* w = widget();
    QSignalBlocker block(w);
    w->clear();
    for (int i = 0; i < ancestors_.size(); ++i)
        w->addItem(QString(i * 2, QLatin1Char(' ')) + lastName(ancestors_[i]));
    // One step deeper than the open folder: with three ancestors it is indented by 4 spaces and
    // its subfolders by 6.
    const QString indent(int(ancestors_.size()) * 2, QLatin1Char(' '));
    for (const QString& s : subfolders_)
        w->addItem(indent + lastName(s));
    lastIndex_ = -1;
    w->setCurrentRow(rowOf(-1));
}

// Rows: the ancestors root first, the open folder, then the subfolders.
int FolderList::rowOf(int index) const {
    return int(ancestors_.size()) + index;
}

QString FolderList::list(int i) const {
    if (i >= 0) return subfolders_.value(i);
    // -1 lands on the last ancestor, which is path_. An index above the root turns negative here,
    // and value() answers with an empty string.
    return ancestors_.value(int(ancestors_.size()) + i);
}

void FolderList::setPath(const QString& path) {
    const QString folder = canonicalFolder(files_, path_, path);
    // Naming the open folder again rereads it but raises no Change.
    if (folder == path_) {
        refresh();
        return;
    }
    const QString before = path_;
    path_ = folder;
    try {
        fill();
    } catch (const PlatformError&) { // a folder that cannot be listed changes nothing
        path_ = before;
        fill();
        throw;
    }
    // Raised last, so the handler already sees the new path and rows.
    fire(onChange);
}

void FolderList::showIndex(int i) {
    QSignalBlocker block(qtWidget());
    widget()->setCurrentRow(rowOf(i));
}

void FolderList::refresh() {
    // Keeps the position, not the folder's name; the range check is needed because subfolders may
    // have gone since the last fill.
    const int keep = lastIndex_;
    fill();
    if (keep >= -int(ancestors_.size()) && keep < listCount()) setListIndex(keep);
}

// A user's click raises Click even on the folder already highlighted.
void FolderList::userHighlight(int i) {
    if (i == lastIndex_)
        fire(onClick);
    else
        setListIndex(i);
}

void FolderList::userDblClick() {
    Control::userDblClick();
    openHighlighted();
}

// The folder opened becomes the list's current entry, as a click on it would make it.
void FolderList::openHighlighted() {
    // Taken by value, since setPath rebuilds the lists it came from. The open folder itself is not
    // opened again.
    const QString target = list(lastIndex_);
    if (target.isEmpty() || target == path_) return;
    // Change comes before Click, and when setPath throws, the Click is skipped.
    dispatch([&] {
        setPath(target);
        fire(onClick);
    });
}

bool FolderList::userKeyAction(int keyCode, int shiftState) {
    // Shift with Return still opens the folder; Ctrl or Alt leaves the key to the base class.
    // Return counts as handled even when there was nothing to open.
    if (keyCode != key::Return || (shiftState & (shift::Ctrl | shift::Alt)))
        return Control::userKeyAction(keyCode, shiftState);
    openHighlighted();
    return true;
}

// ---- FileList

FileList::FileList(Container* c, const QString& name, platform::files::Files& files, int index)
    : ControlOf(c, name, index, new ChoiceList(c->containerWidget())), files_(files) {
    ChoiceList* w = widget();
    setDefaultColors(syscolor::WindowText, syscolor::WindowBackground);
    watch(w->viewport());
    path_ = files_.curDir();
    fill();
    w->chosen = [this](int row) { userChoose(row); };
}

// Leaves no file chosen and raises no event; a caller that wants to keep the choice must restore
// it, as refresh does.
void FileList::fill() {
    names_ = files_.listFiles(path_, pattern_);
    ChoiceList* w = widget();
    QSignalBlocker block(w);
    w->clear();
    w->addItems(names_);
    lastIndex_ = -1;
}

void FileList::setPath(const QString& path) {
    const QString folder = canonicalFolder(files_, path_, path);
    files_.listFiles(folder, pattern_); // a folder that cannot be listed fails before anything changes
    path_ = folder;
    fill();
}

void FileList::setPattern(const QString& pattern) {
    // An empty pattern means every file, as at the start.
    pattern_ = pattern.isEmpty() ? u"*.*"_s : pattern;
    fill();
}

QString FileList::fileName() const {
    return names_.value(lastIndex_);
}

void FileList::setFileName(const QString& name) {
    // The first match wins, whatever its case. A name not in the list leaves -1, which asks for no
    // choice.
    int found = -1;
    for (int i = 0; i < names_.size() && found < 0; ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) found = i;
    setListIndex(found);
}

QString FileList::list(int i) const {
    return names_.value(i);
}

void FileList::showIndex(int i) {
    QSignalBlocker block(qtWidget());
    widget()->setCurrentRow(i);
}

void FileList::refresh() {
    // Remembered by name, because files added or removed shift the rows.
    const QString keep = fileName();
    fill();
    const int i = int(names_.indexOf(keep));
    if (i >= 0) {
        QSignalBlocker block(qtWidget());
        // Set directly instead of through setListIndex, so finding the same file again raises no
        // Click. When the file has gone, the -1 from fill stays.
        lastIndex_ = i;
        widget()->setCurrentRow(i);
    }
}

} // namespace platform::forms
