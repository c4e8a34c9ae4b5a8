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

private:
    struct Keyword {
        QString text;
        QString topic;
    };
    void filter();
    void openSelected();
    void goTo(const QString& topic);

    QString path_;
    QVector<Keyword> keywords_;
    QStringList topics_;
    QString topic_;
    QWidget* index_;
    QLineEdit* search_;
    QListWidget* list_;
    QPushButton* display_;
    QTextBrowser* browser_;
};

// Opens the help file as the command says and returns at once; a window already open on that file
// is reused and raised. Null when the file cannot be read.
HelpWindow* openHelp(const QString& hostPath, HelpCommand command);
// The same, opened at one topic (the F1 key of a window).
HelpWindow* openHelpTopic(const QString& hostPath, const QString& topic);

} // namespace platform::forms
