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
        if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) continue;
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
    else if (!widget_->inherits("QLineEdit") && !widget_->inherits("QTextEdit")) widget_->setAcceptDrops(false);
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
    Control* target = dropTarget();
    const QStringList files = droppedFiles(data);
    if (!target || files.isEmpty()) return false;
    int effect = oleDrop::EffectCopy;
    target->fire(target->onOLEDragOver, files, effect);
    return effect != oleDrop::EffectNone;
}

bool Control::userOLEDragDrop(const QMimeData& data) {
    if (!userOLEDragOver(data)) return false;
    Control* target = dropTarget();
    target->fire(target->onOLEDragDrop, droppedFiles(data));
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
    // Without files, a text box keeps the text dragged onto it.
    if (droppedFiles(*e->mimeData()).isEmpty() && under == this && target != this && widget_->acceptDrops())
        return false;
    const bool taken = e->type() == QEvent::Drop ? under->userOLEDragDrop(*e->mimeData())
                                                 : under->userOLEDragOver(*e->mimeData());
    if (taken) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
    return true;
}

} // namespace platform::forms
