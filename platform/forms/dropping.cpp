// Files dropped on controls from other programs, through the window system's drag and drop (XDND on
// X11 and XWayland).

#include "platform/forms/control.h"
#include "platform/forms/form.h"
#include "platform/forms/toolkit.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace platform::forms {

QStringList Control::droppedFiles(const QMimeData& data) {
    QStringList files;
    if (!data.hasUrls()) return files;
    for (QUrl url : data.urls()) {
        // A file of another machine (file://host/...) is no local file.
        if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
            continue;
        url.setHost(QString());
        const QString path = url.toLocalFile();
        if (!path.isEmpty()) files << path;
    }
    return files;
}

void Control::setOLEDropMode(int mode) {
    dropMode_ = mode == oleDrop::Manual ? oleDrop::Manual : oleDrop::None;
    if (dropMode_ == oleDrop::Manual) {
        widget_->setAcceptDrops(true);
        // Qt gives a disabled control's drags to its window, which hands them on.
        if (container_) form().qtWidget()->setAcceptDrops(true);
    }
    // A text box keeps taking the text dragged onto it, as it does without a drop mode.
    else if (!widget_->inherits("QLineEdit") && !widget_->inherits("QTextEdit"))
        widget_->setAcceptDrops(false);
}

Control* Control::dropTarget() {
    for (Control* c = this; c;) {
        if (c->dropMode_ == oleDrop::Manual) return c;
        if (dynamic_cast<Form*>(c)) return nullptr;
        c = dynamic_cast<Control*>(c->container_);
    }
    return nullptr;
}

bool Control::userOLEDragOver(const QMimeData& data) {
    return filesOver(droppedFiles(data));
}

bool Control::userOLEDragDrop(const QMimeData& data) {
    return filesDropped(droppedFiles(data));
}

bool Control::filesOver(const QStringList& files) {
    Control* target = dropTarget();
    if (!target || files.isEmpty()) return false;
    int effect = oleDrop::EffectCopy;
    target->fire(target->onOLEDragOver, files, effect);
    return effect != oleDrop::EffectNone;
}

bool Control::filesDropped(const QStringList& files) {
    if (!filesOver(files)) return false;
    Control* target = dropTarget();
    target->fire(target->onOLEDragDrop, files);
    return true;
}

bool Control::qtDropEvent(QDropEvent* e) {
    // The drag is the control's under the pointer: Qt hands a disabled control's drags (a text box
    // that only its Browse button fills) and those of controls that take none to their container.
    Control* under = this;
    if (QWidget* child = widget_->childAt(e->position().toPoint()))
        if (Control* c = controlOf(child); c && widget_->isAncestorOf(c->qtWidget())) under = c;
    Control* target = under->dropTarget();
    if (!target) return false;
    QStringList files = droppedFiles(*e->mimeData());
    // The files of a drag from another program are read as it enters; as it moves on and at the drop
    // Qt may no longer get them from that program: those it carried in are the drag's.
    if (e->type() == QEvent::DragEnter)
        dragFiles_ = files;
    else if (files.isEmpty())
        files = dragFiles_;
    // Without files, a text box keeps the text dragged onto it.
    if (files.isEmpty() && under == this && target != this && widget_->acceptDrops()) return false;
    const bool taken = e->type() == QEvent::Drop ? under->filesDropped(files) : under->filesOver(files);
    if (e->type() == QEvent::Drop) dragFiles_.clear();
    if (taken) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
    return true;
}

} // namespace platform::forms
