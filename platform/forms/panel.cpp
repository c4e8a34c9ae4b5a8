#include "platform/forms/panel.h"

#include "platform/forms/toolkit.h"

#include <QFrame>
#include <QLabel>

namespace platform::forms {

class PanelWidget : public OwnMouse<QFrame> {
public:
    explicit PanelWidget(QWidget* parent) : OwnMouse<QFrame>(parent), label(new QLabel(this)) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QLabel* label;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QFrame::resizeEvent(e);
        label->setGeometry(contentsRect().adjusted(2, 2, -2, -2));
    }
};

Panel::Panel(Container* c, const QString& name, int index) : ControlOf(c, name, index, make<PanelWidget>(c)) {
    label_ = widget()->label;
}

QString Panel::caption() const {
    return label_->text();
}

void Panel::setCaption(const QString& text) {
    label_->setText(text);
    updateAccessibleName();
}

void Panel::setAlignment(Alignment a) {
    align_ = a;
    label_->setAlignment(qtAlignment(a) | Qt::AlignVCenter);
}

} // namespace platform::forms
