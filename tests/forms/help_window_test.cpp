// The help window: reading our help file, the contents view and the keyword search.

#include "platform/forms/help_window.h"
#include "tests/harness/scripted_desktop.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using platform::forms::HelpCommand;
using platform::forms::HelpWindow;

namespace {

// Drives a help window the way a reader would: a small HTML help file is written to a temporary
// folder, loaded directly or through openHelp and openHelpTopic, and the outcome is read from the
// window's title, keywords, current topic and scroll bar. Long filler stands between the headings
// of that file, so a scroll value tells which topic is in view. The openers give back the same
// window for the same path, so the tests that use them delete or close it at the end. The
// placement cases work on plain rectangles and need no window.
class HelpWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }

    QTemporaryDir dir;

    // The file is closed when f goes out of scope, so the text is on disk before a caller loads
    // the returned path. Writing the same name again replaces the old text. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    QString write(const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    QString helpFile() {
        // Eighty paragraphs after each heading make the text much longer than the view, so each
        // later topic needs its own, larger scroll value.
        QByteArray filler;
        for (int i = 0; i < 80; ++i)
            filler += "<p>Line of topic text.</p>\n";
        return write(u"vasto.hlp"_s,
                     "<html><head><title>VASTO-TILE Help</title></head><body>\n"
                     "<h1><a name=\"contents\">Contents</a></h1><p><a href=\"#slots\">Icon slots</a></p>\n" +
                         filler + "<h1><a name=\"slots\">Icon slots</a></h1>\n" + filler +
                         "<h1><a name=\"colours\">Label colours</a></h1>\n" + filler +
                         "<ul class=\"keywords\">\n"
                         "<li><a href=\"#slots\">Slot</a></li>\n"
                         "<li><a href=\"#colours\">Title &amp; colour</a></li>\n"
                         "<li><a href=\"#colours\">Background colour</a></li>\n"
                         "</ul></body></html>\n");
    }
};

TEST_F(HelpWindowTest, ReadsTopicsAndKeywords) {
    HelpWindow w;
    ASSERT_TRUE(w.load(helpFile()));
    EXPECT_EQ(w.windowTitle(), u"VASTO-TILE Help"_s);
    // The keywords keep the order of the file, unsorted, and the entity in "Title &amp;amp;
    // colour" is read as a plain ampersand.
    EXPECT_EQ(w.keywords(), (QStringList{"Slot", "Title & colour", "Background colour"}));
    // "Background colour" is written only in the index list, so finding it in the text would mean
    // the list was left in. "Label colours" is a heading and has to stay.
    EXPECT_FALSE(w.browser()->toPlainText().contains(u"Background colour"_s))
        << "the index is not part of the text";
    EXPECT_TRUE(w.browser()->toPlainText().contains(u"Label colours"_s));
}

TEST_F(HelpWindowTest, UnreadableFilesAreRefusedAndChangeNothing) {
    HelpWindow w;
    ASSERT_TRUE(w.load(helpFile()));
    EXPECT_FALSE(w.load(dir.filePath(u"missing.hlp"_s)));
    // A folder exists but cannot be read as a file, so it is refused just as the missing name is.
    EXPECT_FALSE(w.load(dir.path()));
    EXPECT_EQ(w.keywords().size(), 3);
    EXPECT_EQ(w.filePath(), dir.filePath(u"vasto.hlp"_s));

    EXPECT_EQ(platform::forms::openHelp(dir.filePath(u"missing.hlp"_s), HelpCommand::Contents), nullptr);

    // A file without an index is only text.
    HelpWindow plain;
    ASSERT_TRUE(plain.load(write(u"plain.hlp"_s, "<p>Nothing to look up</p>")));
    EXPECT_TRUE(plain.keywords().isEmpty());
    // With no title element in the file, its name without the folder serves as the window title.
    EXPECT_EQ(plain.windowTitle(), u"plain.hlp"_s);
}

TEST_F(HelpWindowTest, SearchFiltersTheKeywordsAndChoosingOneOpensItsTopic) {
    HelpWindow w;
    ASSERT_TRUE(w.load(helpFile()));
    // A height of 300 keeps the view shorter than the text, so the scroll bar has a range to move
    // in.
    w.resize(600, 300);
    w.show();
    w.showSearch();
    EXPECT_TRUE(w.searchShown());
    EXPECT_EQ(w.shownKeywords().size(), 3);
    // The search ignores case and matches inside a keyword: "COLOUR" finds the end of "Title &
    // colour".
    w.setSearchText(u"COLOUR"_s);
    EXPECT_EQ(w.shownKeywords(), (QStringList{"Title & colour", "Background colour"}));
    w.setSearchText(u"nothing like it"_s);
    EXPECT_TRUE(w.shownKeywords().isEmpty());

    EXPECT_FALSE(w.chooseKeyword(u"nothing like it"_s));
    EXPECT_TRUE(w.currentTopic().isEmpty());
    QScrollBar* bar = w.browser()->verticalScrollBar();
    // The search text still filters out all entries here, so choosing looks through the full index
    // and not the shown list. It ignores case as well.
    ASSERT_TRUE(w.chooseKeyword(u"slot"_s));
    EXPECT_EQ(w.currentTopic(), u"slots"_s);
    const int atSlots = bar->value();
    EXPECT_GT(atSlots, 0) << "the view moved down to the topic";
    // The colours topic lies below the slots topic in the file, so its scroll value must be larger
    // than the one just noted.
    ASSERT_TRUE(w.chooseKeyword(u"Background colour"_s));
    EXPECT_EQ(w.currentTopic(), u"colours"_s);
    EXPECT_GT(bar->value(), atSlots);

    w.showContents();
    EXPECT_FALSE(w.searchShown());
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(HelpWindowTest, ATopicOpensWhereItsAnchorIsAndAnUnknownOneAtTheContents) {
    const QString path = helpFile();
    // Opened with the search showing, so that the next call can prove that opening a topic puts
    // the search away.
    HelpWindow* w = platform::forms::openHelp(path, HelpCommand::Search);
    ASSERT_NE(w, nullptr);
    // Topics come from the named anchors in document order, including "contents", which no keyword
    // leads to.
    EXPECT_EQ(w->topics(), (QStringList{"contents", "slots", "colours"}));
    QScrollBar* bar = w->browser()->verticalScrollBar();
    EXPECT_EQ(platform::forms::openHelpTopic(path, u"colours"_s), w);
    EXPECT_FALSE(w->searchShown());
    EXPECT_EQ(w->currentTopic(), u"colours"_s);
    EXPECT_GT(bar->value(), 0);

    // An unknown topic answers false but still acts: it forgets the current topic, colours, and
    // goes back to the top.
    EXPECT_FALSE(w->showTopic(u"no such topic"_s));
    EXPECT_TRUE(w->currentTopic().isEmpty());
    EXPECT_EQ(bar->value(), 0);
    delete w;
}

// The topic's heading stands at the top of the view once the window is laid out at its width: it is
// found again when that width changes, unless the reader has moved the view since.
TEST_F(HelpWindowTest, ATopicIsFoundAgainWhenTheWidthChangesUntilTheReaderScrolls) {
    const QString path = helpFile();
    HelpWindow* w = platform::forms::openHelpTopic(path, u"colours"_s);
    ASSERT_NE(w, nullptr);
    QScrollBar* bar = w->browser()->verticalScrollBar();
    // Measured afresh on each call, because the heading's distance from the top of the document
    // changes with the width. When the heading stands at the top of the view, the scroll value
    // equals that distance.
    const auto anchorTop = [&] {
        QTextCursor c = w->browser()->document()->find(u"Label colours"_s);
        return int(w->browser()->document()->documentLayout()->blockBoundingRect(c.block()).top());
    };
    // Handling one round of events can queue further ones, so several rounds run before a position
    // is read.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    EXPECT_NEAR(bar->value(), anchorTop(), 2);
    w->resize(w->width() / 2, w->height()); // narrower: the text runs longer above the topic
    settle();
    EXPECT_NEAR(bar->value(), anchorTop(), 2) << "the topic is found again";
    bar->setValue(bar->value() - 40);
    // Read back from the bar, which holds a value within its range, so the later comparison uses
    // the position really reached.
    const int readerAt = bar->value();
    w->resize(w->width() * 2, w->height());
    settle();
    EXPECT_EQ(bar->value(), readerAt) << "where the reader moved the view, it stays";
    delete w;
}

// Beside the program's window: to its right, else its left, else the roomier side; wholly on the
// screen, and no larger than it.
TEST(HelpPlacement, BesideTheProgramsWindowAndWhollyOnTheScreen) {
    const QRect screen(0, 0, 1024, 768);
    // With the screen 1024 wide, a program at 100 with width 300 ends at 400, and help 400 wide
    // fits there. At 600 it ends at 900, too far right, so the help goes to 600 - 400 = 200.
    // Between 200 and 700 there is 324 free on the right against 200 on the left, so the help is
    // pushed to the right edge at 1024 - 400 = 624 and overlaps the program. Near the bottom, the
    // top becomes 768 - 300 = 468.
    const struct {
        const char* what;
        QRect program;
        QSize help;
        QRect placed;
    } cases[] = {
        {"room on the right", {100, 100, 300, 200}, {400, 300}, {400, 100, 400, 300}},
        {"room on the left only", {600, 100, 300, 200}, {400, 300}, {200, 100, 400, 300}},
        {"no room on either side, more on the right", {200, 100, 500, 200}, {400, 300}, {624, 100, 400, 300}},
        {"no room on either side, more on the left", {400, 100, 500, 200}, {450, 300}, {0, 100, 450, 300}},
        {"near the bottom", {100, 600, 300, 100}, {400, 300}, {400, 468, 400, 300}},
        {"above the top", {100, -50, 300, 100}, {400, 300}, {400, 0, 400, 300}},
        {"taller than the screen", {100, 100, 300, 100}, {400, 900}, {400, 0, 400, 768}},
    };
    for (const auto& c : cases) {
        const QRect placed = platform::forms::besideOnScreen(c.program, c.help, screen);
        EXPECT_EQ(placed, c.placed) << c.what;
        EXPECT_TRUE(screen.contains(placed)) << c.what;
    }
}

TEST_F(HelpWindowTest, AHelpWindowOpensBesideTheWindowThatAskedForIt) {
    QWidget program;
    program.setGeometry(20, 60, 100, 150); // the help window fits on its right
    program.show();
    HelpWindow* w = platform::forms::openHelpTopic(helpFile(), u"slots"_s, &program);
    ASSERT_NE(w, nullptr);
    // QRect::right() is the last column inside the rectangle, so the next free column is one
    // further.
    EXPECT_EQ(w->frameGeometry().left(), program.frameGeometry().right() + 1);
    EXPECT_EQ(w->frameGeometry().top(), program.frameGeometry().top());
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()));
    delete w;
}

// Opened from no window, the help goes to the middle of the screen, wholly on it: made as small as the
// screen where it was larger.
TEST_F(HelpWindowTest, WithoutAProgramsWindowTheHelpIsInTheMiddleOfTheScreen) {
    HelpWindow* w = platform::forms::openHelp(helpFile(), HelpCommand::Contents);
    ASSERT_NE(w, nullptr);
    const QRect free = w->screen()->availableGeometry();
    const struct {
        const char* what;
        QSize size;
        bool keepsItsSize;
    } cases[] = {
        {"smaller than the screen", free.size() / 2, true},
        {"larger than the screen", free.size() + QSize(300, 200), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->resize(c.size);
        // The size is taken with the window frame, since it is the framed window that must fit the
        // free area.
        const QSize framed = w->frameGeometry().size();
        w->placeBeside(nullptr);
        const QRect placed = w->frameGeometry();
        EXPECT_EQ(placed.size(), c.keepsItsSize ? framed : free.size());
        EXPECT_TRUE(free.contains(placed)) << placed.x() << "," << placed.y();
        // QRect::center() gives whole pixels, so two centred rectangles may differ by one when one
        // size is odd and the other even.
        EXPECT_LE(std::abs(placed.center().x() - free.center().x()), 1);
        EXPECT_LE(std::abs(placed.center().y() - free.center().y()), 1);
    }
    delete w;
}

// Opened from a window that is shown modally the help is modal over it, so it can be read and
// scrolled; opened from any other window it leaves the program free. Escape closes it.
TEST_F(HelpWindowTest, OverAModalWindowTheHelpIsModalAndEscapeClosesIt) {
    const QString path = helpFile();
    QWidget dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    // The QPointer turns null when the window is deleted, which is what the last check relies on.
    QPointer<HelpWindow> w = platform::forms::openHelpTopic(path, u"slots"_s, &dialog);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->currentTopic(), u"slots"_s);
    // The same dialog is passed again, but once hidden it is no longer shown modally, so the
    // reused window has to drop its modality. Qt applies a change of modality only when a window
    // is shown again, hence the check that it is visible.
    dialog.hide();
    EXPECT_EQ(platform::forms::openHelpTopic(path, u"colours"_s), w.data());
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w->browser(), Qt::Key_Escape);
    // A deferred delete waits for the event loop, and none runs here, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "closed, and gone";
}

TEST_F(HelpWindowTest, OpenHelpReusesTheWindowOfAFileAndNeverWaits) {
    const QString path = helpFile();
    HelpWindow* first = platform::forms::openHelp(path, HelpCommand::Contents);
    ASSERT_NE(first, nullptr);
    // The window is already up when the call returns, and the test goes on without anyone closing
    // it.
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->searchShown());
    HelpWindow* second = platform::forms::openHelp(path, HelpCommand::Search);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->searchShown());
    delete first;
}

} // namespace
