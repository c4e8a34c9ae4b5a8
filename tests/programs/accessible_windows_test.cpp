// Every window of every program, in each of the gallery's states, as a screen reader reads it: each
// control that takes the focus has a name a person reads, never the programmer's control name nor
// the value it holds, no control name in its description either, and each control has the role of
// its kind.

#include "platform/forms/controls.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/form.h"
#include "platform/forms/help_window.h"
#include "platform/forms/image_control.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/toolkit.h"
#include "tests/harness/scripted_desktop.h"
#include "tools/gallery/registry.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

namespace forms = platform::forms;

// The role a reader must be told for a control of this kind; none for the kinds that only decorate.
std::optional<QAccessible::Role> roleOfKind(const forms::Control& c) {
    using R = QAccessible::Role;
    // The casts also match derived classes, so the first test that fits decides the role. A form's
    // role depends on how it is being shown, so it must be asked while the window is open.
    if (const auto* f = dynamic_cast<const forms::Form*>(&c))
        return f->shownModally() ? R::Dialog : R::Window;
    if (dynamic_cast<const forms::CommandButton*>(&c)) return R::Button;
    if (dynamic_cast<const forms::CheckBox*>(&c)) return R::CheckBox;
    if (dynamic_cast<const forms::OptionButton*>(&c)) return R::RadioButton;
    if (dynamic_cast<const forms::TextBox*>(&c)) return R::EditableText;
    if (dynamic_cast<const forms::ComboBox*>(&c) || dynamic_cast<const forms::DriveList*>(&c))
        return R::ComboBox;
    if (dynamic_cast<const forms::ListBox*>(&c) || dynamic_cast<const forms::FileList*>(&c) ||
        dynamic_cast<const forms::FolderList*>(&c))
        return R::List;
    if (dynamic_cast<const forms::ScrollBar*>(&c)) return R::ScrollBar;
    if (dynamic_cast<const forms::Label*>(&c)) return R::StaticText;
    if (dynamic_cast<const forms::Frame*>(&c)) return R::Grouping;
    if (dynamic_cast<const forms::Image*>(&c)) return R::Graphic;
    // A picture box that is a Tab stop can be worked by the user and counts as a canvas; otherwise
    // it is just a picture.
    if (dynamic_cast<const forms::PictureBox*>(&c)) return c.tabStop() ? R::Canvas : R::Graphic;
    // With no role returned, faultsOf skips the role check for the control but still records its
    // names.
    return std::nullopt; // panels, shapes and lines
}

// Appends depth first, each control before its own children. The container passed in is not added,
// so the caller puts the form itself in the list.
void collect(const forms::Container& container, std::vector<const forms::Control*>& out) {
    for (const forms::Control* c : container.controls()) {
        out.push_back(c);
        if (const auto* inner = dynamic_cast<const forms::Container*>(c)) collect(*inner, out);
    }
}

QString described(QAccessibleInterface* a) {
    auto* w = qobject_cast<QWidget*>(a->object());
    const forms::Control* c = w ? forms::controlOf(w) : nullptr;
    const QString id = c && c->qtWidget() == w ? c->name() : QString();
    return u"%1 (role %2%3)"_s.arg(id.isEmpty() ? u"an inner widget"_s : id)
        .arg(int(a->role()))
        .arg(a->text(QAccessible::Name).isEmpty() ? QString()
                                                  : u", named \""_s + a->text(QAccessible::Name) + u'"');
}

// What is wrong with one window, a line each.
QStringList faultsOf(QWidget* window) {
    QStringList faults;
    QSet<QString> controlNames;
    std::vector<const forms::Control*> controls;
    if (auto* form = dynamic_cast<forms::Form*>(forms::controlOf(window))) {
        controls.push_back(form);
        collect(*form, controls);
    }
    for (const forms::Control* c : controls) {
        controlNames << c->name() << c->baseName();
        const std::optional<QAccessible::Role> wanted = roleOfKind(*c);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c->qtWidget());
        if (wanted && a->role() != *wanted)
            faults << u"%1 is told as role %2, not %3"_s.arg(c->name()).arg(int(a->role())).arg(int(*wanted));
    }
    std::vector<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(window)};
    while (!todo.empty()) {
        QAccessibleInterface* a = todo.back();
        todo.pop_back();
        if (!a) continue;
        for (int i = 0; i < a->childCount(); ++i)
            todo.push_back(a->child(i));
        const QAccessible::State state = a->state();
        // A reader speaks the description after the name: a control name there is heard.
        if (controlNames.contains(a->text(QAccessible::Description).trimmed()))
            faults << described(a) + u" is described by a control name"_s;
        // A picture a user looks at is named for what it shows.
        if ((a->role() == QAccessible::Graphic || a->role() == QAccessible::Canvas) && !state.invisible &&
            a->text(QAccessible::Name).trimmed().isEmpty())
            faults << described(a) + u" is a picture without a name"_s;
        if (!state.focusable || state.invisible) continue;
        const QString name = a->text(QAccessible::Name).trimmed();
        const QString value = a->text(QAccessible::Value).trimmed();
        if (name.isEmpty())
            faults << described(a) + u" takes the focus and has no name"_s;
        else if (controlNames.contains(name))
            faults << described(a) + u" is named by a control name"_s;
        else if (!value.isEmpty() && name == value &&
                 (a->role() == QAccessible::ComboBox || a->role() == QAccessible::EditableText))
            faults << described(a) + u" is named by its value"_s;
    }
    return faults;
}

TEST(AccessibleWindows, EveryWindowOfEveryProgramReadsWithHumanNamesAndTrueRoles) {
    qunsetenv("VASTO_ACCESSIBLE_IDS"); // as a user's session has it
    harness::ensureQtApplication();
    gallery::Gallery g;
    QSet<QString> programs; // the prefix of each page walked
    for (const gallery::Entry& e : gallery::registry()) {
        if (e.name.startsWith(u"sampler"_s)) continue; // the toolkit's sampler is no program's window
        std::shared_ptr<void> holder;
        QWidget* window = e.build(g, holder);
        ASSERT_NE(window, nullptr) << e.name.toStdString();
        QCoreApplication::processEvents();
        for (const QString& fault : faultsOf(window))
            ADD_FAILURE() << e.name.toStdString() << ": " << fault.toStdString();
        programs << e.name.section(u'-', 0, 0);
        window->close();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(programs.contains(u"installer"_s) && programs.contains(u"picsmith"_s) &&
                programs.contains(u"support"_s))
        << "the gallery holds every program's windows";
}

// F1 in every window of the three programs opens that program's help file at a topic the file has,
// wholly on the screen.
TEST(AccessibleWindows, F1InEveryWindowOpensItsProgramsHelpAtItsTopic) {
    harness::ensureQtApplication();
    gallery::Gallery g;
    const struct {
        const char* prefix;
        const char* source; // the help file, as it ships
    } programs[] = {{"installer-", "installer/vasto.hlp"},
                    {"picsmith-", "converter/Picsmith.hlp"},
                    {"support-", "support/Support.hlp"}};
    for (const auto& program : programs) {
        const QString source = QStringLiteral(VASTO_SOURCE_DIR "/") + QLatin1String(program.source);
        const QString shipped = g.files->toHost(u"C:\\VASTO\\"_s + QFileInfo(source).fileName());
        // QFile::copy refuses to overwrite, so a copy already there would make the assertion below
        // fail.
        QFile::remove(shipped);
        ASSERT_TRUE(QFile::copy(source, shipped)) << program.source;
    }
    for (const gallery::Entry& e : gallery::registry()) {
        const auto program = std::find_if(std::begin(programs), std::end(programs), [&](const auto& p) {
            return e.name.startsWith(QLatin1String(p.prefix));
        });
        // Pages whose name has none of the three prefixes have no help file to compare with.
        if (program == std::end(programs)) continue;
        std::shared_ptr<void> holder;
        QWidget* window = e.build(g, holder);
        ASSERT_NE(window, nullptr) << e.name.toStdString();
        QCoreApplication::processEvents();
        // A window without a focus widget gets the key itself.
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(focus, Qt::Key_F1);
        forms::HelpWindow* help = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<forms::HelpWindow*>(w); h && h->isVisible()) help = h;
        // Recorded without leaving the test, so the window is still closed and the remaining ones
        // are still tried.
        if (!help) {
            ADD_FAILURE() << e.name.toStdString() << ": F1 opened no help";
        } else {
            // Only the file names are compared, because the window opened the copy in the VASTO
            // folder and not the source file.
            EXPECT_EQ(QFileInfo(help->filePath()).fileName(),
                      QFileInfo(QLatin1String(program->source)).fileName())
                << e.name.toStdString();
            // The contents page is ruled out as well: it may exist in the file, but it is not a
            // topic belonging to the window.
            EXPECT_TRUE(help->topics().contains(help->currentTopic()) &&
                        help->currentTopic() != u"contents"_s)
                << e.name.toStdString() << ": at \"" << help->currentTopic().toStdString() << '"';
            EXPECT_TRUE(help->screen()->availableGeometry().contains(help->frameGeometry()))
                << e.name.toStdString();
            // Removed at once, or the search in the next turn could find this window and credit it
            // to another page.
            delete help;
        }
        window->close();
        QCoreApplication::processEvents();
    }
}

// The walk finds what it looks for: a window with the faults that screen readers met.
TEST(AccessibleWindows, TheWalkFindsControlNamesMissingNamesAndValuesAsNames) {
    harness::ensureQtApplication();
    gallery::Gallery g;
    forms::Form form(g.desktop, u"Form1"_s);
    form.setCaption(u"Welcome"_s);
    forms::TextBox Text1(&form, u"Text1"_s);
    forms::ComboBox Combo1(&form, u"Combo1"_s);
    Combo1.addItem(u"0"_s);
    Combo1.setListIndex(0);
    forms::CommandButton Command1(&form, u"Command1"_s);
    Command1.setCaption(u"Command1"_s);
    forms::Image Image1(&form, u"Image1"_s);
    form.show();
    const QStringList faults = faultsOf(form.qtWidget());
    const QString all = faults.join(u'\n');
    EXPECT_TRUE(all.contains(u"Text1 (role 42) takes the focus and has no name"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"Command1 (role 43, named \"Command1\") is named by a control name"_s))
        << all.toStdString();
    EXPECT_TRUE(all.contains(u"Image1 (role 40) is a picture without a name"_s)) << all.toStdString();
    Combo1.setAccessibleName(u"0"_s);
    EXPECT_TRUE(faultsOf(form.qtWidget()).join(u'\n').contains(u"is named by its value"_s));
    qputenv("VASTO_ACCESSIBLE_IDS", "1"); // a control made while names are exposed
    forms::Label Label1(&form, u"Label1"_s);
    qunsetenv("VASTO_ACCESSIBLE_IDS");
    EXPECT_TRUE(
        faultsOf(form.qtWidget()).join(u'\n').contains(u"Label1 (role 41) is described by a control name"_s));
    form.closeSilently();
}

} // namespace
