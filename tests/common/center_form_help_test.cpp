// Placing a window on the screen and opening the help file.

#include "common/center_form.h"
#include "common/help.h"

#include "platform/forms/form.h"
#include "tests/harness/data_folder.h"
#include "tests/harness/scripted_desktop.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace forms = platform::forms;

namespace {

class CenterFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }
    // The name given here is the title that the help tests below expect on their message boxes.
    harness::ScriptedDesktop desktop{u"VastoInstall"_s};
};

TEST_F(CenterFormTest, EachVariantPlacesTheWindowAsItsProgramDoes) {
    desktop.setScreenSizePixels(640, 480); // 9600 x 7200 twips
    struct Case {
        const char* name;
        common::CenterVariant variant;
        int width, height;
        double left, top;
    };
    // Both variants centre across: (9600 - 4500) / 2 = 2550 and (9600 - 3000) / 2 = 3300. Down the
    // screen they differ: for a height of 3000 the installer's top is 4200 / 2.8 = 1500, the
    // converter's 7200 / 2.1 - 1500, about 1929. A window of height 9000 gets a negative top,
    // about -643 or -1071, and is not held at the screen's edge.
    const Case cases[] = {
        {"installer", common::CenterVariant::Installer, 4500, 3000, 2550, (7200 - 3000) / 2.8},
        {"converter", common::CenterVariant::Converter, 4500, 3000, 2550, 7200 / 2.1 - 1500},
        {"taller than the screen", common::CenterVariant::Installer, 3000, 9000, 3300, (7200 - 9000) / 2.8},
        {"converter, taller", common::CenterVariant::Converter, 3000, 9000, 3300, 7200 / 2.1 - 4500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::Form form(desktop);
        form.setBounds(0, 0, c.width, c.height);
        common::CenterForm(form, c.variant);
        // The window sits on whole pixels: within half a pixel of the exact place.
        EXPECT_NEAR(form.left(), c.left, forms::TwipsPerPixel / 2.0);
        EXPECT_NEAR(form.top(), c.top, forms::TwipsPerPixel / 2.0);
        EXPECT_EQ(form.width(), c.width);
    }
    // Placing a form must leave no default behind that the next new form would start from.
    EXPECT_LT(forms::Form(desktop).top(), 1) << "a fresh form is not moved by the others";
}

TEST_F(CenterFormTest, BusyPointerWhileItWorks) {
    forms::Form form(desktop);
    common::CenterForm(form);
    // The whole history is compared, so one extra pointer change fails as well as a missing reset
    // to the default.
    EXPECT_EQ(desktop.pointerHistory(),
              (std::vector<int>{forms::pointer::Hourglass, forms::pointer::Default}));
    EXPECT_EQ(desktop.screenPointer(), forms::pointer::Default);
}

class HelpTest : public CenterFormTest {
protected:
    harness::TempDataFolder data;
    const QString helpPath = u"C:\\VASTO\\vasto.hlp"_s;
};

TEST_F(HelpTest, MissingFileIsToldUnderTheProgramsTitle) {
    // The answer is queued before the call, because the box is shown and answered inside it.
    desktop.answer(forms::mb::Ok);
    common::ShowHelpContents(desktop, data.files(), helpPath, false);
    desktop.answer(forms::mb::Ok);
    common::ShowHelpIndex(desktop, data.files(), helpPath, false);
    ASSERT_EQ(desktop.boxes().size(), 2u);
    for (const auto& box : desktop.boxes()) {
        EXPECT_EQ(box.text, u"There is no Help File in this Directory"_s);
        EXPECT_EQ(box.style, 0);
        EXPECT_EQ(box.title, u"VastoInstall"_s);
    }
    // After the message the functions have to stop: no request may reach the help viewer.
    EXPECT_TRUE(desktop.helpRequests().empty());
}

TEST_F(HelpTest, PresentFileOpensAtContentsOrKeywordSearch) {
    // An empty file is enough, as the tests look at the request for the file and not at what it
    // holds.
    QFile f(data.hostPath(helpPath));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    common::ShowHelpContents(desktop, data.files(), helpPath, true);
    common::ShowHelpIndex(desktop, data.files(), helpPath, true);
    EXPECT_TRUE(desktop.boxes().empty());
    ASSERT_EQ(desktop.helpRequests().size(), 2u);
    // The caller passes a path on drive C, but the viewer is a host program and has to be handed
    // the host's path.
    EXPECT_EQ(desktop.helpRequests()[0].first, data.hostPath(helpPath));
    EXPECT_EQ(desktop.helpRequests()[0].second, forms::HelpCommand::Contents);
    EXPECT_EQ(desktop.helpRequests()[1].second, forms::HelpCommand::Search);
}

TEST_F(HelpTest, TopicOpensTheFileAtThatTopicOrSaysThereIsNone) {
    QFile f(data.hostPath(helpPath));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    common::showHelpTopic(desktop, data.files(), helpPath, true, u"save"_s);
    ASSERT_EQ(desktop.helpTopics().size(), 1u);
    EXPECT_EQ(desktop.helpTopics()[0], std::make_pair(data.hostPath(helpPath), u"save"_s));

    desktop.answer(forms::mb::Ok, u"There is no Help File in this Directory"_s);
    // The file made above is still on disk here. The false flag alone brings the message, so the
    // flag decides and the topic count stays at one.
    common::showHelpTopic(desktop, data.files(), helpPath, false, u"save"_s);
    EXPECT_EQ(desktop.helpTopics().size(), 1u);
    EXPECT_TRUE(desktop.helpRequests().empty());
}

TEST_F(HelpTest, AHelpPathThatCannotBeReachedIsIgnored) {
    // The present flag is the start-up's; a drive that is not ready since then fails quietly.
    EXPECT_NO_THROW(common::ShowHelpContents(desktop, data.files(), u"Q:\\vasto.hlp"_s, true));
    // The path is on another drive than the test's file, and the true flag rules out the
    // missing-file message, so silence is the expected result.
    EXPECT_TRUE(desktop.boxes().empty());
}

} // namespace
