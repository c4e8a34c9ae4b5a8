/*
 * Shows one HTML help file in a text browser beside a searchable keyword index. load() takes the
 * index blocks out of the markup into keywords_, gathers the anchor names into topics_ and gives
 * the rest to the browser; search box and list then lead through goTo() to a topic. topic_ and
 * topicScroll_ remember where the view was put, so that a change of width can find the topic
 * again. openHelp() and openHelpTopic() reuse a window already open on the file, place it beside
 * the program's window and record that one as the owner, which is activated again when the help
 * closes.
 */
#include "platform/forms/help_window.h"

#include "platform/forms/accessibility.h"
#include "platform/forms/canvas.h"
#include "platform/forms/toolkit.h"
#include "platform/forms/window_hints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace platform::forms {

namespace {

// The lazy group ends at the first closing tag, so two keyword lists in one file stay two blocks
// with the text between them untouched.
const QRegularExpression& indexBlock() {
    static const QRegularExpression re(QStringLiteral(R"re(<ul\s+class\s*=\s*"keywords"\s*>(.*?)</ul\s*>)re"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// Finds only anchors whose first attribute is a double-quoted name; an id on another element does
// not count as a topic.
const QRegularExpression& topicAnchor() {
    static const QRegularExpression re(QStringLiteral(R"re(<a\s+name\s*=\s*"([^"]*)")re"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Group 1 is the target without its "#", group 2 the label with its inner markup, which
// plainText() strips later.
const QRegularExpression& keywordEntry() {
    static const QRegularExpression re(QStringLiteral(R"re(<a\s+href\s*=\s*"#([^"]*)"\s*>(.*?)</a\s*>)re"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    return re;
}

QString plainText(const QString& html) {
    QString text = html;
    // Tags go before the entities are decoded: "&lt;b&gt;" then stays as the text "<b>", where the
    // other order would strip it as a tag.
    text.remove(QRegularExpression(u"<[^>]*>"_s));
    text.replace(u"&amp;"_s, u"&"_s)
        .replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s);
    return text.simplified();
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    installAccessibleInterfaces();
    // Closing frees the window, so a pointer from openHelp() holds only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(classicFont());
    resize(620, 440);

    index_ = new QWidget(this);
    auto* indexLayout = new QVBoxLayout(index_);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    auto* prompt = new QLabel(u"Type the first few letters of the word you're looking for."_s, index_);
    prompt->setWordWrap(true);
    search_ = new QLineEdit(index_);
    search_->setObjectName(u"search"_s);
    prompt->setBuddy(search_); // which names the box to a reader
    list_ = new QListWidget(index_);
    list_->setObjectName(u"keywords"_s);
    list_->setAccessibleName(u"Keywords"_s);
    display_ = new QPushButton(u"&Display"_s, index_);
    indexLayout->addWidget(prompt);
    indexLayout->addWidget(search_);
    indexLayout->addWidget(list_, 1);
    indexLayout->addWidget(display_, 0, Qt::AlignRight);

    browser_ = new QTextBrowser(this);
    // Links are followed inside the browser, but external ones are not passed on to the desktop.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    // A caret that the keys move, so that a reader reads the line it is on; links are Tab stops.
    browser_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse |
                                      Qt::LinksAccessibleByKeyboard | Qt::LinksAccessibleByMouse);
    browser_->setAccessibleName(u"Help text"_s);
    // The viewport is watched, not the window: its width sets the line breaks, and moving the
    // splitter changes it while the window keeps its size.
    browser_->viewport()->installEventFilter(this);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(index_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 420});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(splitter);

    connect(search_, &QLineEdit::textChanged, this, [this] { filter(); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { openSelected(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { openSelected(); });
    connect(display_, &QPushButton::clicked, this, [this] { openSelected(); });
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (!url.fragment().isEmpty()) topic_ = url.fragment();
    });
}

// Fails before any member changes, so a window that already shows a file keeps it when the new
// path is a directory or cannot be opened. It must succeed before showTopic() or chooseKeyword()
// can find anything, as they look in the lists filled here.
bool HelpWindow::load(const QString& hostPath) {
    QFile file(hostPath);
    if (QFileInfo(hostPath).isDir() || !file.open(QIODevice::ReadOnly)) return false;
    QString html = QString::fromUtf8(file.readAll());

    QVector<Keyword> found;
    auto block = indexBlock().globalMatch(html);
    while (block.hasNext()) {
        auto entries = keywordEntry().globalMatch(block.next().captured(1));
        while (entries.hasNext()) {
            const auto e = entries.next();
            found.push_back({plainText(e.captured(2)), e.captured(1)});
        }
    }
    // The blocks go before the anchors are gathered and the text is set, so keywords appear only
    // in the list and an anchor inside a block is no topic.
    html.remove(indexBlock());
    QStringList topics;
    auto anchors = topicAnchor().globalMatch(html);
    while (anchors.hasNext())
        topics << anchors.next().captured(1);

    path_ = hostPath;
    keywords_ = found;
    topics_ = topics;
    topic_.clear();
    // Set before the text, whose relative images and links are looked up in the file's own
    // directory.
    browser_->setSearchPaths({QFileInfo(hostPath).absolutePath()});
    browser_->setHtml(html);
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QFileInfo(hostPath).fileName() : title);
    browser_->setAccessibleName(windowTitle());
    list_->clear();
    for (const Keyword& k : keywords_)
        list_->addItem(k.text);
    filter();
    return true;
}

// Clearing topic_ keeps the event filter from scrolling back to an earlier topic, and -1 is a
// value the scroll bar does not take here.
void HelpWindow::showContents() {
    index_->hide();
    topic_.clear();
    topicScroll_ = -1;
    browser_->moveCursor(QTextCursor::Start);
    browser_->verticalScrollBar()->setValue(0);
}

// Names are compared with case. An unknown one returns false with the view left at the top and the
// index pane hidden.
bool HelpWindow::showTopic(const QString& topic) {
    showContents();
    if (!topics_.contains(topic)) return false;
    goTo(topic);
    return true;
}

void HelpWindow::showSearch() {
    index_->show();
    // Clearing runs filter() through textChanged, which brings back every keyword and selects the
    // first; a box already empty sends no signal.
    search_->clear();
    search_->setFocus();
}

// Reads the pane's own hidden flag, so the answer also holds before the window is shown, when
// isVisible() would be false.
bool HelpWindow::searchShown() const {
    return !index_->isHidden();
}

QStringList HelpWindow::keywords() const {
    QStringList all;
    for (const Keyword& k : keywords_)
        all << k.text;
    return all;
}

QStringList HelpWindow::shownKeywords() const {
    QStringList shown;
    for (int i = 0; i < list_->count(); ++i)
        if (!list_->item(i)->isHidden()) shown << list_->item(i)->text();
    return shown;
}

void HelpWindow::setSearchText(const QString& text) {
    search_->setText(text);
}

// Matches anywhere in the keyword, case aside: "print" keeps both "Printing" and "Blueprint".
// Blank text keeps them all. With no match the current item becomes null, and openSelected() then
// does nothing.
void HelpWindow::filter() {
    const QString wanted = search_->text().trimmed();
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        const bool shown = item->text().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !first) first = item;
    }
    list_->setCurrentItem(first);
}

void HelpWindow::openSelected() {
    if (QListWidgetItem* item = list_->currentItem(); item && !item->isHidden()) chooseKeyword(item->text());
}

// The first entry with this text wins, case aside, so a label listed twice leads to its first
// topic. True means the keyword exists, not that its topic has an anchor.
bool HelpWindow::chooseKeyword(const QString& keyword) {
    for (const Keyword& k : keywords_)
        if (k.text.compare(keyword, Qt::CaseInsensitive) == 0) {
            goTo(k.topic);
            return true;
        }
    return false;
}

void HelpWindow::goTo(const QString& topic) {
    topic_ = topic;
    scrollToTopic();
}

// The view's place for a topic holds only for the width it was laid out at: once the window is
// shown, framed or sized (or the index pane comes or goes), the topic is looked up again, unless the
// reader has moved the view since.
void HelpWindow::scrollToTopic() {
    if (topic_.isEmpty()) return;
    // Applies a pending layout first, such as that of a pane just hidden, so the anchor is sought
    // at the new width.
    if (QLayout* l = layout()) l->activate();
    browser_->scrollToAnchor(topic_);
    // Read back from the bar, since a topic near the end of the text cannot reach the top of the
    // view and the bar stops short.
    topicScroll_ = browser_->verticalScrollBar()->value();
}

// Escape closes the window, as the reader's way back to the program.
void HelpWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The timer outlives this window, so its lambda takes a copy of owner_ and has the owner as
// context: if the owner is destroyed first, the call is dropped.
void HelpWindow::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    if (!e->isAccepted() || !owner_) return;
    // Once this window is gone, not before: the window manager would give the focus away again.
    QTimer::singleShot(0, owner_.data(), [owner = owner_] { activateOwner(owner); });
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // An unchanged scroll value is the sign that the reader has not moved the view. The filter
    // runs before the browser handles the resize, so the lookup waits for the event loop.
    if (watched == browser_->viewport() && event->type() == QEvent::Resize && !topic_.isEmpty() &&
        browser_->verticalScrollBar()->value() == topicScroll_)
        QTimer::singleShot(0, this, [this] {
            if (browser_->verticalScrollBar()->value() == topicScroll_) scrollToTopic();
        });
    return QWidget::eventFilter(watched, event);
}

// Tries the right side, then the left, then the screen edge with more room, overlapping the
// program. On a screen 1000 wide with help 300 wide, a program at 100 to 600 puts it at 600, one
// at 400 to 900 puts it at 100, and one at 200 to 800 has 200 free on both sides, so it goes to
// 700.
QRect besideOnScreen(const QRect& program, QSize help, const QRect& screen) {
    // Also keeps the upper limit of the clamp below from falling under its lower one, which
    // std::clamp requires.
    help = help.boundedTo(screen.size());
    const int y = std::clamp(program.top(), screen.top(), screen.bottom() + 1 - help.height());
    const int right = program.right() + 1, left = program.left() - help.width();
    int x;
    if (right + help.width() <= screen.right() + 1)
        x = right;
    else if (left >= screen.left())
        x = left;
    else if (screen.right() + 1 - right >= program.left() - screen.left())
        x = screen.right() + 1 - help.width();
    else
        x = screen.left();
    return QRect(QPoint(x, y), help);
}

// Without a program the window is centred on the primary screen.
void HelpWindow::placeBeside(const QWidget* program) {
    const QWidget* beside = program ? program->window() : nullptr;
    const QScreen* screen = beside && beside->screen() ? beside->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    // The frame this window will have: the one it has, else the one the program's window has.
    QMargins frame = windowFrame(*this);
    if (frame.isNull() && beside) frame = windowFrame(*beside);
    // Placing works on the outer size: 620 by 440 in a frame of 4 at the sides and bottom and 23
    // on top counts as 628 by 467, and the resize below takes the frame off again.
    const QSize outer = size().grownBy(frame).boundedTo(free.size());
    const QPoint middle =
        free.topLeft() + QPoint(free.width() - outer.width(), free.height() - outer.height()) / 2;
    const QRect place = beside ? besideOnScreen(beside->frameGeometry(), outer, free) : QRect(middle, outer);
    resize(place.size().shrunkBy(frame));
    move(place.topLeft()); // a window's place is that of its frame
}

namespace {

// The window already open on the file, else a new one; null when the file cannot be read.
HelpWindow* helpWindowFor(const QString& hostPath) {
    HelpWindow* window = nullptr;
    // Absolute paths are compared, so a relative and a full path to one file find the same window.
    // A window found this way is not loaded again and shows the text as it was read.
    const QString wanted = QFileInfo(hostPath).absoluteFilePath();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<HelpWindow*>(w);
            h && QFileInfo(h->filePath()).absoluteFilePath() == wanted)
            window = h;
    if (!window) {
        window = new HelpWindow;
        if (!window->load(hostPath)) {
            delete window;
            return nullptr;
        }
    }
    return window;
}

HelpWindow* raised(HelpWindow* window, const QWidget* program) {
    // Opened from a window that is shown modally, the help is modal over it, so that it can be read
    // and scrolled; from any other window it leaves the program free.
    const QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality modality = modal && modal != window ? Qt::ApplicationModal : Qt::NonModal;
    if (window->windowModality() != modality) {
        // Qt ignores a new modality on a visible window, so it is hidden here and shown again
        // below.
        window->hide();
        window->setWindowModality(modality);
    }
    window->placeBeside(program);
    // Set on each opening, so a reused window hands the focus back to the program that asked last.
    window->setOwner(program ? const_cast<QWidget*>(program->window()) : nullptr);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace

HelpWindow* openHelp(const QString& hostPath, HelpCommand command, const QWidget* program) {
    HelpWindow* window = helpWindowFor(hostPath);
    if (!window) return nullptr;
    if (command == HelpCommand::Search)
        window->showSearch();
    else
        window->showContents();
    return raised(window, program);
}

HelpWindow* openHelpTopic(const QString& hostPath, const QString& topic, const QWidget* program) {
    HelpWindow* window = helpWindowFor(hostPath);
    if (!window) return nullptr;
    // The index pane goes before the window shows, so the topic is found at the width it is read at;
    // a later change of that width finds it again.
    window->showContents();
    raised(window, program);
    // Runs after placeBeside() may have changed the size. An unknown topic leaves the contents in
    // view, and the window is returned all the same.
    window->showTopic(topic);
    return window;
}

} // namespace platform::forms
