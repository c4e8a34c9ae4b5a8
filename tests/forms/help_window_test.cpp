// The help window: reading our help file, the contents view and the keyword search.

#include "platform/forms/help_window.h"
#include "tests/harness/scripted_desktop.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

using platform::forms::HelpCommand;
using platform::forms::HelpWindow;

namespace {

class HelpWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }

    QTemporaryDir dir;

    QString write(const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    QString helpFile() {
        QByteArray filler;
        for (int i = 0; i < 80; ++i)
            filler += "<p>Line of topic text.</p>\n";
        return write(QStringLiteral("vasto.hlp"),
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
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VASTO-TILE Help"));
    EXPECT_EQ(w.keywords(), (QStringList{"Slot", "Title & colour", "Background colour"}));
    EXPECT_FALSE(w.browser()->toPlainText().contains(QStringLiteral("Background colour")))
        << "the index is not part of the text";
    EXPECT_TRUE(w.browser()->toPlainText().contains(QStringLiteral("Label colours")));
}

TEST_F(HelpWindowTest, UnreadableFilesAreRefusedAndChangeNothing) {
    HelpWindow w;
    ASSERT_TRUE(w.load(helpFile()));
    EXPECT_FALSE(w.load(dir.filePath(QStringLiteral("missing.hlp"))));
    EXPECT_FALSE(w.load(dir.path()));
    EXPECT_EQ(w.keywords().size(), 3);
    EXPECT_EQ(w.filePath(), dir.filePath(QStringLiteral("vasto.hlp")));

    EXPECT_EQ(platform::forms::openHelp(dir.filePath(QStringLiteral("missing.hlp")), HelpCommand::Contents),
              nullptr);

    // A file without an index is only text.
    HelpWindow plain;
    ASSERT_TRUE(plain.load(write(QStringLiteral("plain.hlp"), "<p>Nothing to look up</p>")));
    EXPECT_TRUE(plain.keywords().isEmpty());
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("plain.hlp"));
}

TEST_F(HelpWindowTest, SearchFiltersTheKeywordsAndChoosingOneOpensItsTopic) {
    HelpWindow w;
    ASSERT_TRUE(w.load(helpFile()));
    w.resize(600, 300);
    w.show();
    w.showSearch();
    EXPECT_TRUE(w.searchShown());
    EXPECT_EQ(w.shownKeywords().size(), 3);
    w.setSearchText(QStringLiteral("COLOUR"));
    EXPECT_EQ(w.shownKeywords(), (QStringList{"Title & colour", "Background colour"}));
    w.setSearchText(QStringLiteral("nothing like it"));
    EXPECT_TRUE(w.shownKeywords().isEmpty());

    EXPECT_FALSE(w.chooseKeyword(QStringLiteral("nothing like it")));
    EXPECT_TRUE(w.currentTopic().isEmpty());
    QScrollBar* bar = w.browser()->verticalScrollBar();
    ASSERT_TRUE(w.chooseKeyword(QStringLiteral("slot")));
    EXPECT_EQ(w.currentTopic(), QStringLiteral("slots"));
    const int atSlots = bar->value();
    EXPECT_GT(atSlots, 0) << "the view moved down to the topic";
    ASSERT_TRUE(w.chooseKeyword(QStringLiteral("Background colour")));
    EXPECT_EQ(w.currentTopic(), QStringLiteral("colours"));
    EXPECT_GT(bar->value(), atSlots);

    w.showContents();
    EXPECT_FALSE(w.searchShown());
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(HelpWindowTest, OpenHelpReusesTheWindowOfAFileAndNeverWaits) {
    const QString path = helpFile();
    HelpWindow* first = platform::forms::openHelp(path, HelpCommand::Contents);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->searchShown());
    HelpWindow* second = platform::forms::openHelp(path, HelpCommand::Search);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->searchShown());
    delete first;
}

} // namespace
