// Files dropped on controls from another program: which drags carry files, which control takes them,
// and that a refusal in OLEDragOver keeps the drop from coming.

#include "tests/forms/fixture.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QMimeData* uriList(const QByteArray& lines) {
    auto* data = new QMimeData;
    data->setData(u"text/uri-list"_s, lines);
    return data;
}

class Dropping : public ::testing::Test {
protected:
    Dropping() {
        f.show();
        f.setOLEDropMode(forms::oleDrop::Manual);
        f.onOLEDragDrop = [this](const QStringList& files) { dropped << files; };
    }
    Program p;
    TestForm& f = p.testForm.get();
    QList<QStringList> dropped;
};

TEST_F(Dropping, OnlyTheLocalFilesOfADragAreTakenInTheirOrder) {
    struct Case {
        const char* what;
        QByteArray uris;
        QStringList files; // empty: refused
    };
    const Case cases[] = {
        {"two files", "file:///tmp/b%20c.bmp\r\nfile:///tmp/a.gif\r\n", {u"/tmp/b c.bmp"_s, u"/tmp/a.gif"_s}},
        {"a comment line and localhost",
         "# from a file manager\r\nfile://localhost/tmp/x.jpg\r\n",
         {u"/tmp/x.jpg"_s}},
        {"a browser's picture and a file",
         "https://example.org/a.png\r\nfile:///tmp/y.bmp\r\n",
         {u"/tmp/y.bmp"_s}},
        {"a browser's picture only", "https://example.org/a.png\r\n", {}},
        {"a file of another machine", "file://server/share/a.bmp\r\n", {}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        dropped.clear();
        std::unique_ptr<QMimeData> data(uriList(c.uris));
        EXPECT_EQ(p.user.drop(f.Text1, *data), !c.files.isEmpty()) << c.what;
        EXPECT_EQ(dropped, c.files.isEmpty() ? QList<QStringList>{} : QList<QStringList>{c.files}) << c.what;
    }
    // Text that names a file is no file.
    QMimeData text;
    text.setText(u"/tmp/a.bmp"_s);
    EXPECT_FALSE(p.user.drop(f.Command1, text));
    EXPECT_TRUE(dropped.isEmpty());
}

TEST_F(Dropping, TheNearestControlWithADropModeTakesTheDrop) {
    QStringList frame;
    f.Frame1.setOLEDropMode(forms::oleDrop::Manual);
    f.Frame1.onOLEDragDrop = [&](const QStringList& files) { frame << files; };
    // Onto an option inside the frame: the frame's; onto the button beside it: the form's.
    EXPECT_TRUE(p.user.dropFiles(f.Option1[2], {u"/tmp/in.bmp"_s}));
    EXPECT_TRUE(p.user.dropFiles(f.Command1, {u"/tmp/out.bmp"_s}));
    EXPECT_EQ(frame, QStringList{u"/tmp/in.bmp"_s});
    EXPECT_EQ(dropped, QList<QStringList>{{u"/tmp/out.bmp"_s}});

    // Without any drop mode up to the form, nothing takes it.
    f.Frame1.setOLEDropMode(forms::oleDrop::None);
    f.setOLEDropMode(forms::oleDrop::None);
    dropped.clear();
    frame.clear();
    EXPECT_FALSE(p.user.dropFiles(f.Option1[0], {u"/tmp/none.bmp"_s}));
    EXPECT_TRUE(dropped.isEmpty());
    EXPECT_TRUE(frame.isEmpty());
}

TEST_F(Dropping, ARefusalInDragOverKeepsTheDropAway) {
    QList<QStringList> asked;
    f.onOLEDragOver = [&](const QStringList& files, int& effect) {
        asked << files;
        if (files.size() > 1) effect = forms::oleDrop::EffectNone;
    };
    EXPECT_FALSE(p.user.dropFiles(f, {u"/tmp/a"_s, u"/tmp/b"_s}));
    EXPECT_TRUE(dropped.isEmpty());
    EXPECT_TRUE(p.user.dropFiles(f, {u"/tmp/c"_s}));
    EXPECT_EQ(dropped, QList<QStringList>{{u"/tmp/c"_s}});
    EXPECT_EQ(asked.first(), (QStringList{u"/tmp/a"_s, u"/tmp/b"_s}));
    EXPECT_EQ(asked.last(), QStringList{u"/tmp/c"_s});
}

// The widgets' own drag events reach the handlers; a drag without files is left to the widget.
TEST_F(Dropping, TheWidgetsDragEventsReachTheForm) {
    QWidget* box = f.Text1.qtWidget();
    ASSERT_TRUE(box->acceptDrops());
    std::unique_ptr<QMimeData> files(uriList("file:///tmp/w.bmp\r\n"));
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(at, Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(dropped, QList<QStringList>{{u"/tmp/w.bmp"_s}});

    // Qt sends the drop where the drag's entry was taken.
    QMimeData text;
    text.setText(u"typed elsewhere"_s);
    QDragEnterEvent textEnter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &textEnter);
    QDropEvent textDrop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &textDrop);
    EXPECT_EQ(f.Text1.text(), u"typed elsewhere"_s) << "the text box's own drop";
    EXPECT_EQ(dropped.size(), 1);

    // A disabled control's drags come to its window: the window hands them to the control under the
    // pointer that takes files.
    QStringList frame;
    f.Frame1.setOLEDropMode(forms::oleDrop::Manual);
    f.Frame1.onOLEDragDrop = [&](const QStringList& dropped) { frame << dropped; };
    f.Frame1.setEnabled(false);
    QWidget* window = f.qtWidget();
    const QPoint inFrame = f.Frame1.qtWidget()->mapTo(window, QPoint(10, 10));
    QDragEnterEvent enterFrame(inFrame, Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.Frame1.qtWidget(), &enterFrame);
    EXPECT_TRUE(enterFrame.isAccepted());
    QDropEvent onFrame(inFrame, Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &onFrame);
    EXPECT_TRUE(onFrame.isAccepted());
    EXPECT_EQ(frame, QStringList{u"/tmp/w.bmp"_s});
}

} // namespace
