#include "platform/forms/toolkit.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <utility>

namespace platform::forms {

ChoiceList::ChoiceList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(this, &QListWidget::itemSelectionChanged, [this] {
        again_ = -1;
        const QList<QListWidgetItem*> picked = selectedItems();
        if (!picked.isEmpty() && chosen) chosen(row(picked.first()));
    });
}

// Qt selects on the press and reports only a change; the click on the entry already chosen is
// reported on the release, unless the press was the second of a double click.
void ChoiceList::mousePressEvent(QMouseEvent* e) {
    const QListWidgetItem* under = itemAt(e->position().toPoint());
    again_ = e->button() == Qt::LeftButton && under && under->isSelected() ? row(under) : -1;
    QListWidget::mousePressEvent(e);
}

void ChoiceList::mouseReleaseEvent(QMouseEvent* e) {
    const int again = std::exchange(again_, -1);
    QListWidget::mouseReleaseEvent(e);
    const QListWidgetItem* under = itemAt(e->position().toPoint());
    if (again >= 0 && e->button() == Qt::LeftButton && under && row(under) == again && under->isSelected() &&
        chosen)
        chosen(again);
}

void ChoiceList::mouseDoubleClickEvent(QMouseEvent* e) {
    QListWidget::mouseDoubleClickEvent(e);
    again_ = -1;
}

// While nothing is chosen, the first arrow key chooses the entry that the focus frame is on; Home,
// End, Page Up and Page Down move as always and choose where they land, even when that is the entry
// the frame was on already.
void ChoiceList::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    const bool step = k == Qt::Key_Up || k == Qt::Key_Down;
    const bool jump = k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_PageUp || k == Qt::Key_PageDown;
    const bool unchosen = e->modifiers() == Qt::NoModifier && selectedItems().isEmpty();
    if (step && unchosen && currentItem()) {
        currentItem()->setSelected(true);
        // The current entry did not change, so Qt tells a reader nothing: the entry chosen is told.
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(currentRow());
        QAccessible::updateAccessibility(&focus);
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
    if (jump && unchosen && currentItem() && selectedItems().isEmpty()) currentItem()->setSelected(true);
}

void ChoiceList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (hasFocus())
        QListWidget::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous); // the view's own steps, told to no reader
}

// An empty list shows that it has the focus too.
void ChoiceList::paintEvent(QPaintEvent* e) {
    QListWidget::paintEvent(e);
    if (!hasFocus() || currentItem()) return;
    QPainter p(viewport());
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = viewport()->rect().adjusted(1, 1, -1, -1);
    focus.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
}

} // namespace platform::forms
