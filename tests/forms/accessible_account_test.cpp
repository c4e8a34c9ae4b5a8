// What a screen reader is told about the toolkit's controls, read through Qt's accessibility
// interfaces: names from captions and labels, option buttons as radio buttons, combo boxes named by
// their label, the help window and its text, and message boxes as alerts.

#include "tests/forms/fixture.h"

#include "platform/forms/accessibility.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/help_window.h"
#include "platform/forms/qt_desktop.h"
#include "platform/system/recording_launcher.h"
#include "tests/harness/data_folder.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives the interface that a screen reader would get for the control's widget. Qt keeps and owns
// it, so callers do not delete it.
QAccessibleInterface* account(const forms::Control& c) {
    return QAccessible::queryAccessibleInterface(c.qtWidget());
}

QString nameOf(const forms::Control& c) {
    return account(c)->text(QAccessible::Name);
}

// A form with the kinds of control that a reader names from the labels beside them.
class LabelledForm : public TestForm {
public:
    // The controls declared below are already built when this body runs, because member
    // initialisers come before it.
    explicit LabelledForm(forms::Desktop& d, Log& log) : TestForm(d, log, u"Labelled"_s) {
        Row.setCaption(u"1 = "_s);
        Column.setCaption(u"Picture"_s);
        // The order of the list is the order of the words: Row's "1 = " and then Column's
        // "Picture" give "1 = Picture".
        Box.setLabelledBy({&Row, &Column});
        Number.addItem(u"0"_s);
        Number.addItem(u"1"_s);
        Number.setListIndex(0);
        Heading.setCaption(u"Selection Box"_s);
        Number.setLabelledBy({&Heading});
        Files.setAccessibleName(u"Files"_s);
        Browse.setCaption(u"Browse"_s);
        // This takes Box's name as it is now, so the labels must have their captions and be
        // attached before this line. Later changes to the labels reach Box's name but not this
        // detail.
        Browse.setAccessibleDetail(Box.accessibleName());
    }
    forms::Label Row{this, "Label2"};
    forms::Label Column{this, "Label4"};
    forms::TextBox Box{this, "Text4"};
    forms::Label Heading{this, "Label9"};
    forms::ComboBox Number{this, "Combo1"};
    forms::ListBox Files{this, "File1"};
    forms::CommandButton Browse{this, "Command4"};
};

// Widgets need a QApplication, so it is made before the first test of the suite. Each test then
// gets a Program of its own, so that clicks logged by one test do not count in another.
class AccessibleAccount : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }
    Program p;
};

TEST_F(AccessibleAccount, ACaptionlessControlIsNamedByItsLabelsInStepWithThem) {
    LabelledForm f(p.desktop, p.log);
    EXPECT_EQ(nameOf(f.Box), u"1 = Picture"_s);
    EXPECT_EQ(nameOf(f.Files), u"Files"_s);
    EXPECT_EQ(nameOf(f.Browse), u"Browse, 1 = Picture"_s);

    f.Column.setCaption(u"Program/Folder to open"_s);
    EXPECT_EQ(nameOf(f.Box), u"1 = Program/Folder to open"_s) << "the name follows its label";
    f.Row.setCaption(QString());
    f.Column.setCaption(QString());
    f.Box.setAccessibleName(u"Picture box"_s);
    EXPECT_EQ(nameOf(f.Box), u"Picture box"_s) << "labels that say nothing leave the short name";

    // A caption wins over labels, and the control's name is not spoken after it.
    f.Browse.setLabelledBy({&f.Heading});
    EXPECT_EQ(nameOf(f.Browse), u"Browse, 1 = Picture"_s);
    for (const forms::Control* c : std::initializer_list<const forms::Control*>{&f.Box, &f.Number, &f.Browse})
        EXPECT_EQ(account(*c)->text(QAccessible::Description), QString()) << c->name().toStdString();
}

TEST_F(AccessibleAccount, AComboBoxIsNamedByItsLabelAndItsValueIsItsText) {
    LabelledForm f(p.desktop, p.log);
    // The same interface is used before and after the index changes, so it must report the current
    // text and not the one it was fetched with.
    QAccessibleInterface* combo = account(f.Number);
    EXPECT_EQ(combo->role(), QAccessible::ComboBox);
    EXPECT_EQ(combo->text(QAccessible::Name), u"Selection Box"_s) << "not its value \"0\"";
    EXPECT_EQ(combo->text(QAccessible::Value), u"0"_s);
    f.Number.setListIndex(1);
    EXPECT_EQ(combo->text(QAccessible::Value), u"1"_s);
    ASSERT_NE(combo->textInterface(), nullptr);
    EXPECT_EQ(combo->textInterface()->text(0, 1), u"1"_s);
    EXPECT_EQ(combo->text(QAccessible::Name), u"Selection Box"_s);
    // The field that takes typing carries the name too; the dropped list is its first child.
    ASSERT_EQ(combo->childCount(), 2);
    EXPECT_EQ(combo->child(1)->role(), QAccessible::EditableText);
    EXPECT_EQ(combo->child(1)->text(QAccessible::Name), u"Selection Box"_s);
    EXPECT_EQ(combo->child(0)->role(), QAccessible::List);
    // The two directions must agree, since a reader goes from a child to its place as well as from
    // a place to its child.
    EXPECT_EQ(combo->indexOfChild(combo->child(1)), 1);
}

TEST_F(AccessibleAccount, OptionButtonsAreRadioButtonsThatTheReaderCanChoose) {
    TestForm& f = p.testForm.get();
    f.Option1[1].setValue(true);
    QAccessibleInterface* chosen = account(f.Option1[1]);
    QAccessibleInterface* other = account(f.Option1[2]);
    EXPECT_EQ(chosen->role(), QAccessible::RadioButton);
    EXPECT_EQ(chosen->text(QAccessible::Name), u"Icon #2"_s);
    EXPECT_TRUE(chosen->state().checkable);
    EXPECT_TRUE(chosen->state().checked);
    EXPECT_FALSE(other->state().checked);
    // The reader's own action chooses, as a click does.
    ASSERT_NE(other->actionInterface(), nullptr);
    other->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(f.Option1[2].value());
    EXPECT_FALSE(f.Option1[1].value());
    // The program must hear of the reader's choice as one Click: none would leave its handler out,
    // and two would run it twice.
    EXPECT_EQ(p.log.count(u"Option1(2)_Click"_s), 1);
    EXPECT_TRUE(other->state().checked);
    // A check box stays a check box.
    forms::CheckBox tick(&f, u"Check1"_s);
    tick.setCaption(u"Remember this place"_s);
    EXPECT_EQ(account(tick)->role(), QAccessible::CheckBox);
}

TEST_F(AccessibleAccount, TheHelpWindowIsAWindowAndItsTextIsText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"vasto.hlp"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><head><title>VASTO-TILE Help</title></head><body>"
               "<h1><a name=\"contents\">Contents</a></h1><p>Up to four VASTO-TILEs.</p></body></html>");
    file.close();
    platform::forms::HelpWindow help;
    ASSERT_TRUE(help.load(path));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&help);
    EXPECT_EQ(window->role(), QAccessible::Window) << "not a filler";
    EXPECT_EQ(window->text(QAccessible::Name), u"VASTO-TILE Help"_s);
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(help.browser());
    // The role is the one Qt also gives to fields that take typing, so the read-only state below
    // is what tells a reader that this text cannot be changed.
    EXPECT_EQ(text->role(), QAccessible::EditableText);
    EXPECT_TRUE(text->state().readOnly);
    EXPECT_FALSE(text->state().editable);
    EXPECT_FALSE(text->text(QAccessible::Name).isEmpty());
    ASSERT_NE(text->textInterface(), nullptr);
    const QString whole = text->textInterface()->text(0, text->textInterface()->characterCount());
    // The text begins at the heading: the page title names the window and is not part of the text.
    EXPECT_TRUE(whole.startsWith(u"Contents"_s)) << whole.toStdString();
    EXPECT_TRUE(whole.contains(u"Up to four VASTO-TILEs."_s));
    // A reader walks through text by moving the cursor, so this must work although the text is
    // read-only.
    text->textInterface()->setCursorPosition(3);
    EXPECT_EQ(text->textInterface()->cursorPosition(), 3);
}

TEST_F(AccessibleAccount, AMessageBoxIsAnAlertNamedByItsTitleThatSaysItsTextOnce) {
    platform::system::RecordingLauncher launcher;
    forms::QtDesktop desktop(u"TestProgram"_s, launcher);
    TestForm form(desktop, p.log);
    form.show(); // the program goes on while a form shows
    QAccessible::Role role = QAccessible::NoRole;
    QString name, description;
    QStringList texts; // every text the alert and its children tell
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
            role = a->role();
            name = a->text(QAccessible::Name);
            description = a->text(QAccessible::Description);
            std::vector<QAccessibleInterface*> todo{a};
            while (!todo.empty()) {
                QAccessibleInterface* x = todo.back();
                todo.pop_back();
                for (auto t : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
                    if (!x->text(t).isEmpty()) texts << x->text(t);
                for (int i = 0; i < x->childCount(); ++i)
                    todo.push_back(x->child(i));
            }
            box->accept();
        }
    });
    desktop.msgBox(u"You must pick a color?"_s, forms::mb::Question, u"Try again"_s);
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_EQ(name, u"Try again"_s);
    EXPECT_EQ(description, QString());
    EXPECT_EQ(texts.count(u"You must pick a color?"_s), 1) << texts.join(u" | "_s).toStdString();
    form.closeSilently();
}

// A form whose only top-level menu pops up has no menu bar: a reader finds the popup menu in the form's
// window, after its controls, with its entries in order, each leading back to it. Once the menu shows in
// a bar, the reader finds it through the bar's entry instead, and only there.
TEST_F(AccessibleAccount, APopupMenuWithoutAMenuBarIsReadInItsWindow) {
    forms::Form f(p.desktop, u"Popup"_s);
    forms::Label caption(&f, u"Label1"_s);
    forms::Menu mnuTile(&f, u"mnuTile"_s, u"&Tile"_s);
    forms::Menu mnuOpen(&mnuTile, u"mnuOpen"_s, u"&Open"_s);
    forms::Menu mnuBar(&mnuTile, u"mnuBar"_s, u"-"_s);
    forms::Menu mnuClose(&mnuTile, u"mnuClose"_s, u"C&lose"_s);
    mnuTile.setVisible(false);
    f.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.qtWidget()->findChild<QMenuBar*>(), nullptr);

    QAccessibleInterface* window = account(f);
    ASSERT_EQ(window->childCount(), 2);
    QAccessibleInterface* popup = window->child(window->childCount() - 1);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->object(), mnuTile.qtMenu());
    EXPECT_EQ(popup->role(), QAccessible::PopupMenu);
    EXPECT_EQ(popup->text(QAccessible::Name), u"Tile"_s);
    EXPECT_EQ(window->indexOfChild(popup), window->childCount() - 1);
    ASSERT_NE(popup->parent(), nullptr);
    EXPECT_EQ(popup->parent()->object(), f.qtWidget());
    EXPECT_EQ(window->child(0)->object(), caption.qtWidget()->parent()) << "the client area comes first";

    const struct {
        QAccessible::Role role;
        QString name;
    } entries[] = {{QAccessible::MenuItem, u"Open"_s},
                   {QAccessible::Separator, u"-"_s},
                   {QAccessible::MenuItem, u"Close"_s}};
    ASSERT_EQ(popup->childCount(), int(std::size(entries)));
    for (int i = 0; i < popup->childCount(); ++i) {
        QAccessibleInterface* entry = popup->child(i);
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->role(), entries[i].role) << i;
        EXPECT_EQ(entry->text(QAccessible::Name), entries[i].name) << i;
        ASSERT_NE(entry->parent(), nullptr) << i;
        EXPECT_EQ(entry->parent()->object(), mnuTile.qtMenu()) << i;
        EXPECT_EQ(popup->indexOfChild(entry), i);
        EXPECT_TRUE(entry->state().invisible) << "not shown yet: " << i;
    }

    // Shown, its entries are there to read, the one under the pointer or the keys focused.
    QMenu* menu = mnuTile.qtMenu();
    menu->popup(QPoint(10, 10));
    menu->setActiveAction(mnuClose.action());
    QCoreApplication::processEvents();
    QAccessibleInterface* close = popup->child(2);
    EXPECT_FALSE(popup->state().invisible);
    EXPECT_FALSE(close->state().invisible);
    EXPECT_TRUE(close->state().focused);
    EXPECT_FALSE(popup->child(0)->state().focused);
    EXPECT_EQ(popup->childAt(close->rect().center().x(), close->rect().center().y()), close);
    menu->hide();
    {
        // An item made once the menu is there comes last.
        forms::Menu mnuLate(&mnuTile, u"mnuLate"_s, u"&Later"_s);
        ASSERT_EQ(popup->childCount(), 4);
        EXPECT_EQ(popup->child(3)->text(QAccessible::Name), u"Later"_s);
    }
    EXPECT_EQ(popup->childCount(), 3) << "and goes with its item";

    // In a menu bar, the menu lies inside the bar's entry, and no longer in the window itself.
    mnuTile.setVisible(true);
    QCoreApplication::processEvents();
    auto* bar = f.qtWidget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < window->childCount(); ++i)
        EXPECT_NE(window->child(i)->object(), menu) << i;
    QAccessibleInterface* barAccount = QAccessible::queryAccessibleInterface(bar);
    ASSERT_EQ(barAccount->childCount(), 1);
    QAccessibleInterface* entry = barAccount->child(0);
    EXPECT_EQ(entry->role(), QAccessible::PopupMenu);
    EXPECT_EQ(entry->text(QAccessible::Name), u"Tile"_s);
    ASSERT_EQ(entry->childCount(), 1);
    EXPECT_EQ(entry->child(0), popup);
    EXPECT_EQ(popup->parent(), entry);
    f.closeSilently();
}

// What a reader is told of an announcement: a notification shown (which tells the reader) with the
// text as its name, shown afresh for the same text again; nothing while the window is hidden.
class ShowCounter : public QObject {
public:
    QStringList shown;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show) shown << static_cast<QWidget*>(o)->accessibleName();
        return false;
    }
};

TEST_F(AccessibleAccount, AnAnnouncementIsANotificationShownWithItsText) {
    TestForm& f = p.testForm.get();
    f.announce(u"Picture Saved"_s); // hidden: nobody sees it, nobody hears it
    QWidget* note = forms::announcer(f.qtWidget());
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible());
    ShowCounter counter;
    note->installEventFilter(&counter);
    f.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(counter.shown.isEmpty()) << "the window shows, the old text is not told";
    f.announce(u"Picture Saved"_s);
    f.announce(u"Picture Saved"_s);
    harness::TempDataFolder data;
    forms::DriveList drives(&f, "Drive1", data.files());
    ASSERT_GE(drives.listCount(), 2);
    drives.userChoose(1);
    drives.setListIndex(0); // the program's own choice is not told
    EXPECT_EQ(counter.shown, (QStringList{u"Picture Saved"_s, u"Picture Saved"_s, drives.list(1)}));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(note);
    EXPECT_EQ(a->role(), QAccessible::Notification);
    EXPECT_EQ(a->text(QAccessible::Name), drives.list(1));
    EXPECT_EQ(note->focusPolicy(), Qt::NoFocus);
    EXPECT_LE(note->width() * note->height(), 1) << "nothing a sighted user sees";
    f.closeSilently();
}

} // namespace
