#pragma once
// The help engine: a window that shows one help file at its contents or at its keyword search.
//
// A help file ("vasto.hlp", "Picsmith.hlp") is an HTML file in UTF-8:
//
//   <html><head><title>Window title</title></head><body>
//   <h1><a name="contents">Contents</a></h1>      the file opens here
//   ... links to topics: <a href="#slots">Icon slots</a> ...
//   <h1><a name="slots">Icon slots</a></h1>        one topic; more follow
//   ...
//   <ul class="keywords">                           the keyword index, not shown as text
//   <li><a href="#slots">slot</a></li>              a keyword and the topic it opens
//   </ul>
//   </body></html>

#include "platform/forms/desktop.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QPushButton;

namespace platform::forms {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Reads the file; false (and nothing changed) when it cannot be read.
    bool load(const QString& hostPath);
    QString filePath() const { return path_; }

    void showContents(); // the document from its top, without the index
    void showSearch();   // the keyword index beside the document, the search box focused
    // The document at the topic of that anchor name, without the index; false (and the contents
    // shown) when the file has no such topic.
    bool showTopic(const QString& topic);

    bool searchShown() const;
    QStringList topics() const { return topics_; } // every anchor name, in the file's order
    QStringList keywords() const;                  // every keyword, in the file's order
    QStringList shownKeywords() const;
    void setSearchText(const QString& text); // shows the keywords that contain the text
    // Opens the keyword's topic; false when there is no such keyword.
    bool chooseKeyword(const QString& keyword);
    QString currentTopic() const { return topic_; }
    QTextBrowser* browser() const { return browser_; }

    // Puts the window beside the program's window (its right, else its left) and wholly on that
    // window's screen; without one, on the middle of the primary screen.
    void placeBeside(const QWidget* program);
    // The program's window that opened the help: made active again when the help closes.
    void setOwner(QWidget* window) { owner_ = window; }
    QWidget* owner() const { return owner_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    struct Keyword {
        QString text;
        QString topic;
    };
    void filter();
    void openSelected();
    void goTo(const QString& topic);
    void scrollToTopic();

    QString path_;
    QVector<Keyword> keywords_;
    QStringList topics_;
    QString topic_;
    int topicScroll_ = -1; // where the view was put for the topic; elsewhere the reader moved it
    QWidget* index_;
    QLineEdit* search_;
    QListWidget* list_;
    QPushButton* display_;
    QTextBrowser* browser_;
    QPointer<QWidget> owner_;
};

// Where a help window of this outer size goes beside a program's window (outer rectangles, on a
// screen's free area): to its right, else to its left, else on the side with more room; always
// wholly on the screen, made smaller when the screen is smaller.
QRect besideOnScreen(const QRect& program, QSize help, const QRect& screen);

// Opens the help file as the command says, beside the program's window, and returns at once; a
// window already open on that file is reused, placed and raised. Opened while a window is shown
// modally, it is modal over that one. Null when the file cannot be read.
HelpWindow* openHelp(const QString& hostPath, HelpCommand command, const QWidget* program = nullptr);
// The same, opened at one topic (the F1 key of a window).
HelpWindow* openHelpTopic(const QString& hostPath, const QString& topic, const QWidget* program = nullptr);

} // namespace platform::forms
