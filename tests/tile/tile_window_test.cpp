// The VASTO-TILE window: what it shows, what it opens, how it follows its settings.

#include "installer/installer.h"
#include "installer/placement_window.h"
#include "platform/shell_links/link_file.h"
#include "platform/shell_links/shell_links.h"
#include "tests/tile/alpha_bitmap.h"
#include "tests/tile/tile_fixture.h"
#include "tile/targets.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <functional>

namespace tile_test {
namespace {

namespace forms = platform::forms;

// Runs the tile in process on a temporary store and data folder. A test writes the settings of a
// slot and its picture, starts a TileProgram on a ScriptedDesktop, acts as the user or changes the
// settings, and then reads the form and what the desktop recorded. Answers to message boxes and
// choices in menus are laid down before the step that needs them. With follow off, a running tile
// reads its settings again only through tick; with follow on, the test has to run the event loop
// with waitUntil. Name, place and target rules are also tested by direct calls.
TEST(TileName, TheSlotIsTheDigitOfTheProgramName) {
    // 0 means that the name belongs to no slot. Only the digits 1 to 4 count, case does not
    // matter, and the name must match from end to end: "Vasto1xexe" would pass if the dot stood
    // for any character.
    const std::pair<const char*, int> cases[] = {
        {"Vasto1.exe", 1}, {"Vasto4.exe", 4},     {"VASTO2.EXE", 2},  {"vasto3.exe", 3},  {"Vasto5.exe", 0},
        {"Vasto0.exe", 0}, {"Vasto1", 0},         {"vasto-tile", 0},  {"Vasto12.exe", 0}, {"xVasto1.exe", 0},
        {"Vasto1xexe", 0}, {"Vasto1.exe.lnk", 0}, {"Vasto 1.exe", 0},
    };
    for (const auto& [name, slot] : cases)
        EXPECT_EQ(tile::slotOfProgramName(name), slot) << name;
}

TEST_F(TileTest, TheTileShowsItsImageAtItsOwnSizeWithTheTitleStripAtItsPlace) {
    install(2, 120, 90);
    tile::frmTile* t = start(2);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_TRUE(t->visible());
    EXPECT_TRUE(t->desktopWidget());
    EXPECT_FALSE(t->showInTaskbar());
    EXPECT_EQ(t->caption(), "My Tile");

    // The window: the picture's own size, its top-left corner at X / 15, Y / 15 pixels.
    EXPECT_EQ(t->outerGeometry(), QRect(100, 50, 120, 90));
    // The picture fills the window from its corner, so window and picture coordinates are the same
    // in the checks below.
    EXPECT_EQ(t->Picture1.qtWidget()->geometry(), QRect(0, 0, 120, 90));
    EXPECT_EQ(t->Picture1.picture().width(), 120);

    // The strip: as wide as the picture, its top 250 twips above the picture's foot.
    // In pixels: 250 twips are 17, the top is 90 - 16.7 rounded, the foot the picture's.
    EXPECT_EQ(t->Label1.caption(), "My Tile");
    EXPECT_EQ(t->Label1.qtWidget()->geometry(), QRect(0, 73, 120, 17));
    // Red is the lowest byte of a stored colour, so the 255 of IFC2 is pure red; 16777215 has all
    // three bytes full and is white.
    EXPECT_EQ(t->Label1.foreColor(), forms::rgb(255, 0, 0));
    EXPECT_EQ(t->Label1.backColor(), forms::rgb(255, 255, 255));
    EXPECT_EQ(t->Label1.alignment(), forms::Alignment::Center);

    // What shows: the picture above the strip, the strip's background below.
    const QImage shown = t->qtWidget()->grab().toImage();
    EXPECT_EQ(shown.size(), QSize(120, 90));
    EXPECT_EQ(QColor(shown.pixel(60, 20)), QColor(0, 128, 255));
    // The pixel is in the strip, which begins at row 73, and close to the left edge, where the
    // centred title does not reach.
    EXPECT_EQ(QColor(shown.pixel(2, 88)), QColor(255, 255, 255));
}

TEST_F(TileTest, TheTileLooksAsTheBlockOfThePlacementWindow) {
    install(2, 130, 70);
    setSlot("TiT2", "Same Look");
    // Both colours differ from those install writes, so neither side can pass by falling back on
    // them. As stored numbers they are 65535 and 8388608.
    setSlot("IFC2", QString::number(forms::rgb(255, 255, 0)));
    setSlot("IBC2", QString::number(forms::rgb(0, 0, 128)));
    tile::frmTile* t = start(2);
    ASSERT_NE(t, nullptr);

    // The installer gets a desktop of its own but the same store and data folder, so both windows
    // are drawn from the same keys and the same picture file.
    harness::ScriptedDesktop installing{u"VastoInstall"_s};
    platform::shell_links::ShellLinks links(data.files());
    installer::Installer setup(installing, data.files(), store, links);
    // Single-slot mode for slot 2: its block alone.
    setup.slotCount = setup.currentSlot = setup.singleSlot = 2;
    setup.singleSlotCode = 20;
    installer::Form6& placement = setup.form6();
    ASSERT_TRUE(installing.boxes().empty());
    const QImage block = placement.Pic2.qtWidget()->grab().toImage();
    const QImage tile = t->qtWidget()->grab().toImage();
    EXPECT_EQ(block.size(), QSize(130, 70));
    // QImage counts two images of different formats as unequal, so the tile is converted before
    // every pixel is compared.
    EXPECT_EQ(tile.convertToFormat(block.format()), block);
}

TEST_F(TileTest, ASlotThatCannotBeShownTellsWhyOnceAndEnds) {
    // expected is only a part of the text. Beginning and end are the same for every case and are
    // checked apart, so some entries start in the middle of a sentence.
    struct Case {
        const char* what;
        QString key;
        QString value; // empty: the key is removed
        QString expected;
    };
    // The numbers sit at the edges: 2147483648 is one above the largest signed 32-bit value and
    // 4294967296 one above the largest unsigned one. The value beyond 64 bits must still be told
    // as out of range, not as something that is no number.
    const Case cases[] = {
        {"no Y", "Y3", "", "Its place on the desktop is missing: the settings hold no Y3."},
        {"a word for X", "X3", "left",
         "Its place on the desktop, X3, reads \"left\", which is not a whole number."},
        {"X beyond 32 bits", "X3", "2147483648",
         "Its place on the desktop, X3, reads \"2147483648\", which is out of range: it must lie between "
         "-2147483648 and 2147483647."},
        {"Y far beyond 64 bits", "Y3", "-99999999999999999999999",
         "Y3, reads \"-99999999999999999999999\", which is out of range"},
        {"a colour beyond 32 bits", "IBC3", "4294967296",
         "The background colour of its title, IBC3, reads \"4294967296\", which is out of range"},
        {"a number with a fraction", "X3", "15.5", "X3, reads \"15.5\", which is not a whole number."},
        {"a colour word", "IFC3", "red",
         "The text colour of its title, IFC3, reads \"red\", which is not a colour value."},
        {"no background", "IBC3", "",
         "The background colour of its title is missing: the settings hold no IBC3."},
        {"no picture key", "Image3", "", "It has no picture: the settings hold no Image3."},
        {"a picture that is gone", "Image3", "C:\\VASTO\\GONE.VTI",
         "Its picture C:\\VASTO\\GONE.VTI cannot be shown: "},
        {"a picture that is damaged", "Image3", "C:\\VASTO\\DAMAGED.VTI",
         "Its picture C:\\VASTO\\DAMAGED.VTI cannot be shown: "},
    };
    // The file begins with BM as a bitmap does, but no header follows. It is written once, since
    // install rewrites only TILE3.VTI, while GONE.VTI is never made.
    data.files().writeAtomic("C:\\VASTO\\DAMAGED.VTI", "BM not really a bitmap");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back the keys that the case before changed or removed, so each case has a single
        // fault.
        install(3);
        c.value.isEmpty() ? removeSlot(c.key) : setSlot(c.key, c.value);
        harness::ScriptedDesktop fresh{u"VASTO-TILE"_s};
        // The box comes up inside start, so its answer has to be waiting beforehand.
        fresh.answer(forms::mb::Ok);
        tile::TileProgram program(fresh, data.files(), store, 3, "C:\\VASTO");
        program.start();
        EXPECT_TRUE(fresh.ended());
        // Stops the test here unless there is exactly one box, as the next line reads the first.
        ASSERT_EQ(fresh.boxes().size(), 1u);
        const harness::MsgBoxRecord& box = fresh.boxes()[0];
        EXPECT_TRUE(box.text.startsWith("VASTO-TILE #3 cannot be shown.\r\n")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(c.expected)) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith("\r\n\r\nRun VastoInstall to set it up again."))
            << box.text.toStdString();
        EXPECT_EQ(box.style, forms::mb::Critical);
        EXPECT_EQ(box.title, "VASTO-TILE #3");
    }
}

// A tile started at log-on for a slot whose settings were deleted (the shortcuts kept) ends without
// a word, as it does when the slot goes while it shows.
TEST_F(TileTest, ATileOfASlotThatIsNotInstalledEndsQuietly) {
    // A missing X is what keeps these quiet. A slot with its X but without its Y counts as
    // installed and damaged, and gets a message box in the test above.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no settings at all", [] {}},
        {"only the install folder", [&] { setSlot("Address", "C:\\VASTO"); }},
        {"everything but its place",
         [&] {
             install(3);
             removeSlot("X3");
         }},
    };
    for (const auto& [what, prepare] : cases) {
        SCOPED_TRACE(what);
        // The store is shared by the cases, so the keys of the one before are cleared first.
        store.deleteSection("Vasto", "Vasto.ini");
        prepare();
        harness::ScriptedDesktop fresh{u"VASTO-TILE"_s};
        tile::TileProgram program(fresh, data.files(), store, 3, "C:\\VASTO");
        program.start();
        EXPECT_TRUE(fresh.ended());
        EXPECT_TRUE(fresh.boxes().empty());
    }
}

// Wherever it was started from (at log-on, the home folder), the tile works in its install folder,
// so that Support, which it starts, opens its picker beside the prepared images.
TEST_F(TileTest, TheTileWorksInItsInstallFolder) {
    install(1);
    data.files().writeAtomic("C:\\VASTO\\Support.exe", "program");
    data.files().chDrive(u'z'); // the home folder at log-on lies on Z:
    // Makes sure that the work starts on another drive; otherwise the last check would hold
    // without the tile doing anything.
    ASSERT_NE(data.files().curDir().left(1), "C");
    tile::frmTile* t = start(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(data.files().curDir(), "C:\\VASTO");
}

// The writers keep places in 32 bits: the tile takes every one of them. A place on no screen shows the
// tile on the nearest screen, and the keys stay as they are.
TEST_F(TileTest, EveryPlaceTheWritersKeepShowsTheTileOnAScreen) {
    desktop.setScreensPixels({QRect(0, 0, 2560, 1440)});
    // Places are twips, 15 to a pixel: 34500 is 2300 pixels and fits. 40000 is 2666, past the
    // screen, so the tile moves to 2560 - 120 = 2440. The lowest row is 1440 - 90 = 1350, and -15
    // is one pixel above the top. The extremes are the ends of the 32-bit range, where adding the
    // tile's width would overflow an int.
    const struct {
        const char *x, *y;
        QPoint at; // pixels
    } cases[] = {
        {"34500", "750", {2300, 50}},       // right of 2184 pixels, on a wide screen
        {"40000", "750", {2560 - 120, 50}}, // beyond the screen's right edge
        {"2147483647", "2147483647", {2440, 1350}},
        {"-2147483648", "-15", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        install(1);
        setSlot("X1", c.x);
        setSlot("Y1", c.y);
        harness::ScriptedDesktop fresh{u"VASTO-TILE"_s};
        fresh.setScreensPixels({QRect(0, 0, 2560, 1440)});
        tile::TileProgram program(fresh, data.files(), store, 1, "C:\\VASTO");
        program.start();
        ASSERT_FALSE(fresh.ended()) << fresh.boxTexts().join("|").toStdString();
        EXPECT_EQ(program.tile().outerGeometry(), QRect(c.at, QSize(120, 90)));
        // The keys are compared as text: a tile that was moved onto the screen must not write the
        // place where it shows back to the store.
        EXPECT_EQ(program.readKey("X"), c.x);
        EXPECT_EQ(program.readKey("Y"), c.y);
    }
}

TEST(TilePlace, APlaceOnNoScreenMovesOntoTheNearestScreen) {
    // Two screens side by side, the right one lower; 15 twips a pixel.
    const std::vector<QRect> two = {QRect(0, 0, 15000, 12000), QRect(15000, 3000, 30000, 15000)};
    // In twips as well, which is 120 by 100 pixels.
    const QSize tile(1800, 1500);
    // A tile that touches a screen stays put, even when it hangs over the edge. Otherwise it moves
    // just far enough to lie on the nearest screen: at (30000, 1000) it ends at 2500, above the
    // second screen's top of 3000, and moves down to it. Far right it stops at 45000 - 1800 =
    // 43200. For a tile larger than the screen that sum turns negative, 15000 - 20000, and the
    // screen's own corner is taken instead.
    const struct {
        const char* what;
        QPoint place, shown;
    } cases[] = {
        {"on the first screen", {300, 600}, {300, 600}},
        {"on the second screen", {40000, 16000}, {40000, 16000}},
        {"hanging over the first screen's edge", {14000, 11000}, {14000, 11000}},
        {"above the second screen, nearer to it", {30000, 1000}, {30000, 3000}},
        {"below the first screen", {5000, 14000}, {5000, 12000 - 1500}},
        {"far right of everything", {900000, 5000}, {45000 - 1800, 5000}},
        {"left of everything", {-5000, -5000}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tile::placeOnScreens(c.place, tile, two), c.shown) << c.what;
    // A tile larger than the screen keeps its corner on it.
    EXPECT_EQ(tile::placeOnScreens({20000, 0}, {20000, 20000}, {QRect(0, 0, 15000, 12000)}), QPoint(0, 0));
}

TEST_F(TileTest, ATileFollowsTheScreensWithoutChangingItsKeys) {
    // The screens are set before the start, so that the first place is already worked out for two
    // of them.
    desktop.setScreensPixels({QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800)});
    install(1);
    setSlot("X1", "22500"); // 1500 pixels: on the second screen
    tile::frmTile* t = start(1, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->outerGeometry().topLeft(), QPoint(1500, 50));
    // A reading still due from the start could pick up the change of screens by itself, so the
    // tile must be at rest before the screen goes.
    ASSERT_TRUE(waitUntil([&] { return !app->readingDue(); }));

    // The window system tells of each change; the tile reads nothing until then.
    desktop.setScreensPixels({QRect(0, 0, 1000, 800)}); // the second screen is unplugged
    // 1500 pixels now lie on no screen, so the tile moves to the right edge of the one left, at
    // 880.
    EXPECT_TRUE(waitUntil([&] { return t->outerGeometry().topLeft() == QPoint(1000 - 120, 50); }));
    desktop.setScreensPixels({QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800)}); // and back
    // The tile can return to 1500 because its place is worked out from the key, which kept its
    // value while the tile showed elsewhere.
    EXPECT_TRUE(waitUntil([&] { return t->outerGeometry().topLeft() == QPoint(1500, 50); }));
    EXPECT_EQ(app->readKey("X"), "22500");
    EXPECT_TRUE(desktop.boxes().empty());
}

// sway and the other wlroots compositors keep no tile below: the first tile that starts there says so,
// once for all of them.
TEST_F(TileTest, AWlrootsCompositorIsToldOfOnceByTheFirstTile) {
    install(1);
    install(2);
    const QString text =
        "Your desktop's compositor (sway, or another built on wlroots) keeps no window below the "
        "others, so your VASTO-TILEs may cover your other windows. sway puts each one at its place; "
        "other compositors built on wlroots show them where they choose.\r\nThis is told only once.";
    // An empty name, from a desktop that does not say what it runs, tells nothing either. These
    // starts share the store with those below and come first, so they also show that a start
    // elsewhere does not use up the one telling.
    for (const char* wm : {"GNOME Shell", "KWin", "Openbox", ""}) {
        harness::ScriptedDesktop other{u"VASTO-TILE"_s};
        other.setWindowManager(wm);
        tile::TileProgram program(other, data.files(), store, 1, "C:\\VASTO");
        program.start();
        EXPECT_TRUE(other.boxes().empty()) << wm;
    }
    // The first start there tells; later ones, of any slot, do not.
    const std::pair<int, bool> starts[] = {{2, true}, {1, false}, {2, false}};
    // Desktop and program are new in each round, so what keeps the later starts silent must have
    // been kept in the store or the data folder. It holds across slots: slot 2 tells, and slot 1
    // then does not.
    for (const auto& [slot, tells] : starts) {
        SCOPED_TRACE(slot);
        harness::ScriptedDesktop sway{u"VASTO-TILE"_s};
        sway.setWindowManager("wlroots wm");
        // An answer is laid down, with the text it belongs to, only for the round that should ask.
        if (tells) sway.answer(forms::mb::Ok, text);
        tile::TileProgram program(sway, data.files(), store, slot, "C:\\VASTO");
        program.start();
        // The message is a notice only; the tile goes on after it.
        EXPECT_FALSE(sway.ended());
        EXPECT_TRUE(program.tile().visible()) << "the tile shows as well as it can";
        ASSERT_EQ(sway.boxes().size(), tells ? 1u : 0u);
        if (tells) {
            EXPECT_EQ(sway.boxes()[0].style, forms::mb::Information);
        }
    }
}

TEST_F(TileTest, ColoursAndTitlesOfEveryStoredFormShow) {
    install(1);
    // This is -2147483648 + 15: the top bit marks a system colour and the rest is its index, 15.
    setSlot("IFC1", "-2147483633"); // a system colour: the button face
    // 65280 is 255 * 256, a full second byte, which is green.
    setSlot("IBC1", " 65280 ");     // green, with blanks around it
    // A missing title is allowed, unlike a missing colour: the strip stays empty, and only the
    // window's caption falls back to a name.
    removeSlot("TiT1");
    tile::frmTile* t = start(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Label1.foreColor(), forms::syscolor::ButtonFace);
    EXPECT_EQ(t->Label1.backColor(), forms::rgb(0, 255, 0));
    EXPECT_EQ(t->Label1.caption(), "");
    EXPECT_EQ(t->caption(), "VASTO-TILE #1") << "a tile without a title is still named";
}

class OpeningTest : public TileTest {
protected:
    // Installs slot 1 with this target and starts it with follow off. The form belongs to app, so
    // the reference holds until the next start. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    tile::frmTile& tileOpening(const QString& target) {
        install(1);
        setSlot("Oper1", target);
        tile::frmTile* t = start(1);
        EXPECT_NE(t, nullptr);
        return *t;
    }
};

TEST_F(OpeningTest, ADoubleClickOpensFoldersAndDocumentsAndStartsPrograms) {
    data.files().makeFolder("C:\\My Letters");
    data.files().writeAtomic("C:\\My Letters\\Letter.DOC", "letter");
    data.files().writeAtomic("C:\\My Letters\\notes.txt", "notes");
    data.files().writeAtomic("C:\\VASTO\\Game.EXE", "program");
    data.files().writeAtomic("C:\\VASTO\\Guide.hlp", "<html></html>");
    // One of the three results is filled in each case, and the other two must stay empty, so a
    // target may go one way only.
    struct Case {
        QString target, opened, started, help;
    };
    // Targets are written in another case than the files, and the name on disk must come out.
    // Guide.hlp goes to the help viewer and not to the opener of documents.
    const Case cases[] = {
        {"C:\\My Letters", data.hostPath("C:\\My Letters"), "", ""},
        {"c:\\my letters\\LETTER.doc", data.hostPath("C:\\My Letters\\Letter.DOC"), "", ""},
        {"C:\\My Letters\\notes.txt", data.hostPath("C:\\My Letters\\notes.txt"), "", ""},
        {"C:\\VASTO\\game.exe", "", data.hostPath("C:\\VASTO\\Game.EXE"), ""},
        {"C:\\VASTO\\Guide.hlp", "", "", data.hostPath("C:\\VASTO\\Guide.hlp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // A desktop keeps all that was ever opened or started on it, so each case gets a new one.
        harness::ScriptedDesktop fresh{u"VASTO-TILE"_s};
        install(1);
        setSlot("Oper1", c.target);
        tile::TileProgram program(fresh, data.files(), store, 1, "C:\\VASTO");
        program.start();
        user.dblClick(program.tile().Picture1);
        EXPECT_EQ(fresh.openedDocuments(), c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
        EXPECT_EQ(fresh.startedPrograms(), c.started.isEmpty() ? QStringList() : QStringList{c.started});
        // One start without arguments is a list that holds one empty list; an empty outer list
        // would mean that nothing was started.
        EXPECT_EQ(fresh.startedArguments(),
                  c.started.isEmpty() ? QList<QStringList>() : QList<QStringList>{{}});
        ASSERT_EQ(fresh.helpRequests().size(), c.help.isEmpty() ? 0u : 1u);
        if (!c.help.isEmpty()) {
            EXPECT_EQ(fresh.helpRequests()[0].first, c.help);
        }
        EXPECT_TRUE(fresh.boxes().empty());
        EXPECT_FALSE(fresh.ended());
    }
}

TEST_F(OpeningTest, TheTitleStripTheKeyboardAndTheMenuOpenToo) {
    tile::frmTile& t = tileOpening("C:\\VASTO");
    user.dblClick(t.Label1);
    t.Picture1.qtWidget()->setFocus();
    user.pressKey(t.Picture1, Qt::Key_Return);
    // The menu comes up during the mouse event below, so the choice has to be made before it.
    desktop.choosePopup("mnuOpen");
    user.mouseUp(t.Picture1, forms::mouse::Right, 10, 10);
    // Three equal entries, one for each way: the double click on the strip, the Return key and the
    // menu.
    EXPECT_EQ(desktop.openedDocuments(), QStringList(3, data.hostPath("C:\\VASTO")));
    ASSERT_EQ(desktop.popups().size(), 1u);
    EXPECT_EQ(desktop.popups()[0].menu, "mnuTile");
    EXPECT_EQ(desktop.popups()[0].defaultItem, "mnuOpen");
}

TEST_F(OpeningTest, WhatIsOpenedIsReadAtTheClick) {
    tile::frmTile& t = tileOpening("C:\\VASTO");
    data.files().makeFolder("C:\\Later");
    // The tile is already running, does not follow and gets no tick, so only a reading at the
    // click itself can find this. The key also differs in case from the Oper1 written before, and
    // must replace it.
    setSlot("oper1", "C:\\Later"); // as Support writes it
    user.dblClick(t.Picture1);
    EXPECT_EQ(desktop.openedDocuments(), QStringList{data.hostPath("C:\\Later")});
}

TEST_F(OpeningTest, ATargetThatIsGoneOrNoneIsToldAndNothingStarts) {
    // A drive that does not exist is told like a file that is gone. A target of "0" means the same
    // as no key at all, for which the empty string stands here.
    const std::pair<QString, QString> cases[] = {
        {"C:\\VASTO\\Gone.txt",
         "This VASTO-TILE opens\r\nC:\\VASTO\\Gone.txt\r\nwhich is not there any more.\r\n"},
        {"Q:\\No drive\\x.exe",
         "This VASTO-TILE opens\r\nQ:\\No drive\\x.exe\r\nwhich is not there any more.\r\n"},
        {"0", "This VASTO-TILE has nothing to open yet.\r\n"},
        {"", "This VASTO-TILE has nothing to open yet.\r\n"},
    };
    for (const auto& [target, text] : cases) {
        SCOPED_TRACE(target.toStdString());
        harness::ScriptedDesktop fresh{u"VASTO-TILE"_s};
        install(1);
        target.isEmpty() ? removeSlot("Oper1") : setSlot("Oper1", target);
        tile::TileProgram program(fresh, data.files(), store, 1, "C:\\VASTO");
        program.start();
        // Laid down after start, since only the double click should bring up a box.
        fresh.answer(forms::mb::Ok);
        user.dblClick(program.tile().Picture1);
        ASSERT_EQ(fresh.boxes().size(), 1u);
        EXPECT_TRUE(fresh.boxes()[0].text.startsWith(text)) << fresh.boxes()[0].text.toStdString();
        EXPECT_TRUE(
            fresh.boxes()[0].text.endsWith("\"Change this VASTO-TILE...\" to give it a folder, program "
                                           "or document to open."));
        EXPECT_EQ(fresh.boxes()[0].style, forms::mb::Exclamation);
        EXPECT_EQ(fresh.boxes()[0].title, "VASTO-TILE #1");
        EXPECT_TRUE(fresh.openedDocuments().isEmpty());
        EXPECT_TRUE(fresh.startedPrograms().isEmpty());
        EXPECT_FALSE(fresh.ended());
    }
}

TEST_F(OpeningTest, WhatTheDesktopCannotOpenIsTold) {
    data.files().writeAtomic("C:\\VASTO\\sheet.xyz", "no program for it");
    const QString host = data.hostPath("C:\\VASTO\\sheet.xyz");
    // The refusal is set for the host path, because that is the form in which the desktop is asked
    // to open a file.
    desktop.refuseOpen(host);
    tile::frmTile& t = tileOpening("C:\\VASTO\\sheet.xyz");
    desktop.answer(forms::mb::Ok);
    user.dblClick(t.Picture1);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    // The text gives the path twice: first as the settings hold it, then within the desktop's own
    // message as a host path.
    EXPECT_EQ(desktop.boxes()[0].text,
              "This VASTO-TILE could not open\r\nC:\\VASTO\\sheet.xyz\r\n" + host +
                  " cannot be opened: Failed to find default application for content type");
    EXPECT_EQ(desktop.boxes()[0].style, forms::mb::Exclamation);
    EXPECT_FALSE(desktop.ended());
}

TEST_F(OpeningTest, ChangingTheTileStartsSupportWithTheSlotNumber) {
    install(3);
    data.files().writeAtomic("C:\\VASTO\\Support.exe", "program");
    tile::frmTile* t = start(3);
    ASSERT_NE(t, nullptr);
    desktop.choosePopup("mnuChange");
    user.mouseUp(t->Label1, forms::mouse::Right, 5, 5);
    EXPECT_EQ(desktop.startedPrograms(), QStringList{data.hostPath("C:\\VASTO\\Support.exe")});
    // The slot number is the only argument, and it is how Support learns which tile to change.
    EXPECT_EQ(desktop.startedArguments(), QList<QStringList>{{"3"}});

    // The tile keeps running while Support.exe is taken away, so the program must be looked for at
    // each click and not once at the start.
    data.files().removeFile("C:\\VASTO\\Support.exe");
    desktop.answer(forms::mb::Ok);
    // Clicks the menu item directly, without bringing up the menu first.
    user.click(t->mnuChange);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].text,
              "This VASTO-TILE cannot be changed here: Support.exe, the program that "
              "changes it, is not in C:\\VASTO.");
    // Still the one start from before: the second click told its message and started nothing.
    EXPECT_EQ(desktop.startedPrograms().size(), 1);
}

TEST_F(OpeningTest, FilesDroppedOnATileAreHandedToTheProgramItStarts) {
    data.files().makeFolder("C:\\My Letters");
    data.files().writeAtomic("C:\\My Letters\\Letter.DOC", "letter");
    data.files().writeAtomic("C:\\VASTO\\Count.EXE", "program");
    // Writes a shortcut file into the install folder itself, since these are targets of the tile
    // and not entries of a shell folder.
    const auto link = [&](const QString& name, const QString& target, const QString& arguments) {
        data.files().writeAtomic("C:\\VASTO\\" + name,
                                 *platform::shell_links::encodeShellLink(target, arguments));
    };
    link("Count.lnk", "C:\\VASTO\\Count.EXE", "--title \"My count\" -v");
    link("Letters.lnk", "C:\\My Letters", "");
    const QString program = data.hostPath("C:\\VASTO\\Count.EXE");
    // The names are not in alphabetical order and one has a blank, so sorting them or splitting
    // them at blanks would show in the arguments.
    const QStringList dropped = {"/tmp/b picture.png", "/tmp/a.txt"};
    struct Case {
        QString target;
        QStringList arguments; // of the program started; empty: the drop is refused
    };
    // The dropped files come after the shortcut's own arguments: Count.lnk splits into three, "My
    // count" staying whole, and the two files make five. A shortcut is judged by what it leads to,
    // so the one to a folder refuses the drop as the folder does.
    const Case cases[] = {
        {"C:\\VASTO\\count.exe", dropped},
        {"C:\\VASTO\\Count.lnk", QStringList{"--title", "My count", "-v"} + dropped},
        {"C:\\My Letters", {}},
        {"C:\\My Letters\\Letter.DOC", {}},
        {"C:\\VASTO\\Letters.lnk", {}},
        {"C:\\VASTO\\Gone.EXE", {}},
        {"0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        harness::ScriptedDesktop fresh{u"VASTO-TILE"_s};
        install(1);
        setSlot("Oper1", c.target);
        tile::TileProgram tileProgram(fresh, data.files(), store, 1, "C:\\VASTO");
        tileProgram.start();
        // Reads the slot's keys before and after the drop. The default "-" sets a key that is
        // missing apart from one that is empty.
        const auto keys = [&] {
            QStringList values;
            for (const char* key : {"Image1", "Oper1", "TiT1", "IFC1", "IBC1", "X1", "Y1"})
                values << store.read("Vasto", "Vasto.ini", key, "-");
            return values;
        };
        const QStringList before = keys();
        // Onto the picture or onto the title strip: the tile's.
        EXPECT_EQ(user.dropFiles(tileProgram.tile().Label1, dropped), !c.arguments.isEmpty());
        EXPECT_EQ(fresh.startedPrograms(), c.arguments.isEmpty() ? QStringList() : QStringList{program});
        EXPECT_EQ(fresh.startedArguments(),
                  c.arguments.isEmpty() ? QList<QStringList>() : QList<QStringList>{c.arguments});
        EXPECT_TRUE(fresh.openedDocuments().isEmpty());
        EXPECT_TRUE(fresh.boxes().empty()) << "a refused drop tells nothing";
        EXPECT_EQ(keys(), before) << "the settings stay as they were";
    }
}

TEST_F(OpeningTest, ADragWithoutALocalFileStartsNothing) {
    data.files().writeAtomic("C:\\VASTO\\Count.EXE", "program");
    tile::frmTile& t = tileOpening("C:\\VASTO\\Count.EXE");
    QMimeData picture;
    // A list of addresses is the form in which files are dropped, but this one names a web page's
    // picture and no file on this machine.
    picture.setData("text/uri-list", "https://example.org/picture.png\r\n");
    QMimeData text;
    // Plain text stays text, even when it reads like the path of a file.
    text.setText("/tmp/a.txt");
    EXPECT_FALSE(user.drop(t.Picture1, picture));
    EXPECT_FALSE(user.drop(t.Picture1, text));
    EXPECT_TRUE(desktop.startedPrograms().isEmpty());
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(OpeningTest, CloseEndsTheTile) {
    tile::frmTile& t = tileOpening("C:\\VASTO");
    desktop.choosePopup("mnuClose");
    // Shift+F10 is the usual key for a context menu. It goes to the form here, not to the picture
    // or the strip, and must bring up the same menu.
    user.pressKey(t, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(desktop.ended());
}

// The timer's tick, as the event loop runs it.
void tick(tile::frmTile& t) {
    // Runs the reading through the desktop the tile belongs to, so that an end of the program in
    // it is met as it would be from an event.
    t.desktop().dispatch([&] { t.readSettingsAgain(); });
}

TEST_F(TileTest, TheTileFollowsItsSettings) {
    install(2, 120, 90);
    tile::frmTile* t = start(2);
    ASSERT_NE(t, nullptr);

    // Support changes the title, the placement moves it, a new image of another size replaces it.
    setSlot("tit2", "Renamed");
    setSlot("IBC2", "0");
    setSlot("X2", "3000");
    // The picture is written before its name is stored, because the argument is worked out before
    // the call.
    setSlot("image2", prepareImage("OTHER.VTI", 60, 40, qRgb(255, 255, 0)));
    tick(*t);
    EXPECT_EQ(t->caption(), "Renamed");
    EXPECT_EQ(t->Label1.caption(), "Renamed");
    EXPECT_EQ(t->Label1.backColor(), forms::rgb(0, 0, 0));
    // X2 is 3000 / 15 = 200 pixels and Y2 is still 750, so the tile moves across only; its size
    // comes from the new picture.
    EXPECT_EQ(t->outerGeometry(), QRect(200, 50, 60, 40));
    // 250 twips are 16.7 pixels, so the strip's top is 40 - 16.7 = 23.3, rounded to 23, and 17
    // rows reach the foot at 40.
    EXPECT_EQ(t->Label1.qtWidget()->geometry(), QRect(0, 23, 60, 17));

    // The same file rewritten at a new size (the image-sizing window overwrites NAME.VTI).
    prepareImage("OTHER.VTI", 80, 70, qRgb(0, 0, 0));
    // No key has changed this time, so the new size can only come from looking at the file again.
    tick(*t);
    EXPECT_EQ(t->outerGeometry().size(), QSize(80, 70));

    // Settings half-way through a change keep the tile as it was, without a message.
    setSlot("IFC2", "");
    // An empty colour and a picture that is not there would each bring up a box at the start; in a
    // running tile they are taken for a change under way.
    setSlot("Image2", "C:\\VASTO\\NOT YET.VTI");
    tick(*t);
    EXPECT_EQ(t->outerGeometry(), QRect(200, 50, 80, 70));
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_FALSE(desktop.ended());

    // A picture that cannot be loaded keeps the one shown; the title and the place are followed.
    data.files().writeAtomic("C:\\VASTO\\BROKEN.VTI", "BM cut short");
    // The colour is valid again, so the picture is now the only fault. That fault alone must not
    // hold back the title, the colour and the place.
    setSlot("IFC2", "255");
    setSlot("Image2", "C:\\VASTO\\BROKEN.VTI");
    setSlot("tit2", "Still here");
    setSlot("X2", "1500");
    tick(*t);
    EXPECT_EQ(t->caption(), "Still here");
    EXPECT_EQ(t->Label1.foreColor(), forms::rgb(255, 0, 0));
    // The new place, 1500 / 15 = 100, with the size of the picture that was kept.
    EXPECT_EQ(t->outerGeometry(), QRect(100, 50, 80, 70));
    EXPECT_EQ(QColor(t->qtWidget()->grab().toImage().pixel(40, 10)), QColor(0, 0, 0)) << "the picture kept";
    EXPECT_TRUE(desktop.boxes().empty());
    // Once it can be loaded, it shows.
    prepareImage("BROKEN.VTI", 50, 30, qRgb(255, 255, 0));
    // Key and file name are the same as at the failed reading, so a picture that failed once must
    // be tried again when its file has changed.
    tick(*t);
    EXPECT_EQ(t->outerGeometry(), QRect(100, 50, 50, 30));
    // In a picture 30 pixels high the strip begins at row 13, so row 5 still shows the picture.
    EXPECT_EQ(QColor(t->qtWidget()->grab().toImage().pixel(25, 5)), QColor(255, 255, 0));

    // "Delete all Settings": the slot is no longer installed, and its tile goes.
    store.deleteSection("Vasto", "Vasto.ini");
    tick(*t);
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_TRUE(desktop.ended());
}

// The real program's tile: it hears of each write to the store and to its picture, and has nothing
// running in between.
TEST_F(TileTest, TheTileFollowsTheStoreAndItsPictureAsTheyChange) {
    install(2, 120, 90);
    tile::frmTile* t = start(2, true);
    ASSERT_NE(t, nullptr);
    // True when no reading of the settings is waiting to be done.
    const auto idle = [&] { return !app->readingDue(); };
    // Without this, a reading left over from the start could pick up the first change, and the
    // test would not show that the tile was told of it.
    ASSERT_TRUE(waitUntil(idle));

    // Support, another program with the store open, renames the tile.
    platform::settings::Store support(data.settingsPath());
    // Goes through a second Store on the same file, so the tile's own store object is not the one
    // that makes the change.
    support.write("Vasto", "Vasto.ini", "TiT2", "Renamed");
    EXPECT_TRUE(waitUntil([&] { return t->caption() == "Renamed"; }));
    EXPECT_EQ(t->Label1.caption(), "Renamed");
    EXPECT_TRUE(waitUntil(idle)) << "nothing runs once the change is shown";

    // Several keys in one transaction, as a placement saves them.
    platform::settings::Batch move;
    move.write("Vasto", "Vasto.ini", "X2", "3000");
    move.write("Vasto", "Vasto.ini", "Y2", "1500");
    support.apply(move);
    // 3000 and 1500 twips are 200 and 100 pixels; the wait ends only when both keys have taken
    // effect.
    EXPECT_TRUE(waitUntil([&] { return t->outerGeometry().topLeft() == QPoint(200, 100); }));

    // Its picture rewritten (the image-sizing window overwrites NAME.VTI).
    prepareImage("TILE2.VTI", 80, 70);
    // No key is written here, so the tile must be watching the picture file itself.
    EXPECT_TRUE(waitUntil([&] { return t->outerGeometry().size() == QSize(80, 70); }));

    // A new picture, and that one rewritten in its turn.
    support.write("Vasto", "Vasto.ini", "Image2", prepareImage("OTHER.VTI", 60, 40));
    EXPECT_TRUE(waitUntil([&] { return t->outerGeometry().size() == QSize(60, 40); }));
    // Once the tile is at rest, no reading is left that could notice the rewrite by chance; the
    // tile must have moved its watch to the new file.
    ASSERT_TRUE(waitUntil(idle));
    prepareImage("OTHER.VTI", 50, 30, qRgb(255, 255, 0));
    EXPECT_TRUE(waitUntil([&] { return t->outerGeometry().size() == QSize(50, 30); }));
    EXPECT_TRUE(waitUntil(idle));
    EXPECT_TRUE(desktop.boxes().empty());

    // "Delete all Settings": the tile goes.
    support.deleteSection("Vasto", "Vasto.ini");
    EXPECT_TRUE(waitUntil([&] { return desktop.ended(); }));
}

TEST_F(TileTest, APictureWithTransparencyShapesTheTileAndTheStripStaysSolid) {
    install(1, 120, 90);
    // Transparent at the middle and at the foot, where the strip lies over it.
    QImage picture = pictureWithHole({120, 90}, {40, 20, 40, 30});
    // Clears the lowest ten rows at the left edge. The strip begins at row 73 and covers them,
    // which the check at (2, 85) relies on.
    for (int y = 80; y < 90; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    // Alpha at half and above shows; below half it does not.
    picture.setPixel(5, 5, qRgba(40, 100, 200, 128));
    picture.setPixel(6, 5, qRgba(40, 100, 200, 127));
    // Written over the plain picture that install made, and before the start, so that the first
    // showing already has the shape.
    ASSERT_TRUE(writeAlphaBitmap(picture, data.hostPath("C:\\VASTO\\TILE1.VTI")));
    tile::frmTile* t = start(1);
    ASSERT_NE(t, nullptr);
    // If the alpha were lost on loading, the checks of the shape below would fail for another
    // reason, so that is ruled out first.
    ASSERT_EQ(qAlpha(t->Picture1.picture().image.pixel(50, 30)), 0) << "the prepared image keeps its alpha";

    const QRegion shape = t->shape();
    EXPECT_TRUE(shape.contains(QPoint(10, 10)));
    EXPECT_FALSE(shape.contains(QPoint(50, 30))) << "the hole shows the desktop";
    EXPECT_TRUE(shape.contains(QPoint(5, 5)));
    // 127 is just below half and 128, in the pixel beside it, is at half: the border lies exactly
    // between the two.
    EXPECT_FALSE(shape.contains(QPoint(6, 5)));
    EXPECT_TRUE(shape.contains(QPoint(2, 85))) << "the strip is solid over transparent pixels";
    EXPECT_EQ(shape.boundingRect(), QRect(0, 0, 120, 90));

    // A picture without transparency gives the rectangular tile again.
    prepareImage("TILE1.VTI", 120, 90);
    tick(*t);
    // An empty region means that no shape is set, so the whole rectangle shows; it does not mean
    // that nothing shows.
    EXPECT_TRUE(t->shape().isEmpty());
}

TEST_F(TileTest, TargetsAreFoundByWhatIsThere) {
    using Kind = tile::Target::Kind;
    // What is there comes before its name: a folder called Folder.EXE is still a folder.
    data.files().makeFolder("C:\\Folder.EXE");
    data.files().writeAtomic("C:\\VASTO\\README", "no extension");
    data.files().writeAtomic("C:\\VASTO\\Run.Exe", "x");
    // Host files this user may run: a program and a script, whatever their names, and a document
    // that only carries the permission, as every file of a FAT drive does.
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // The literal is split after \x7f because the E that follows would be read as one more hex
    // digit. Seven bytes are given, the beginning of an ELF file and no more.
    data.files().writeAtomic("C:\\VASTO\\tool", QByteArray("\x7f"
                                                           "ELF\2\1\1",
                                                           7));
    data.files().writeAtomic("C:\\VASTO\\script.txt", "#!/bin/sh\ntrue\n");
    data.files().writeAtomic("C:\\VASTO\\letter.doc", "a letter");
    data.files().writeAtomic("C:\\VASTO\\unrun", "#!/bin/sh\ntrue\n");
    // unrun is left out on purpose: it has the same text as script.txt, so the two differ only in
    // the permission and the name.
    for (const char* name : {"C:\\VASTO\\tool", "C:\\VASTO\\script.txt", "C:\\VASTO\\letter.doc"})
        ASSERT_TRUE(QFile::setPermissions(data.hostPath(name), executable));
    // Without an .exe name, a program needs both the permission and a program's beginning:
    // letter.doc has only the first and unrun only the second, so both are documents. Run.Exe is a
    // program by its name alone. A backslash after a file's name asks for a folder, which is not
    // there, so it is missing like a name with a forbidden character or one of blanks only.
    const std::pair<const char*, Kind> cases[] = {
        {"C:\\VASTO\\tool", Kind::Program},
        {"C:\\VASTO\\script.txt", Kind::Program},
        {"C:\\VASTO\\letter.doc", Kind::Document},
        {"C:\\VASTO\\unrun", Kind::Document},
        {"C:\\Folder.EXE", Kind::Folder},
        {"C:\\VASTO\\README", Kind::Document},
        {"C:\\vasto\\run.exe", Kind::Program},
        {"C:\\VASTO\\Run.Exe\\", Kind::Missing},
        {"C:\\VASTO\\nothing.exe", Kind::Missing},
        {"C:\\bad|name", Kind::Missing},
        {"   ", Kind::Missing},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(tile::findTarget(data.files(), path).kind, kind) << path;
}

} // namespace
} // namespace tile_test
