#pragma once
// The program's help window: shows the help document that a help file name
// stands for, opened at its contents page; told to quit, it closes.
#include <QWidget>

class QTextBrowser;

class QWindow;

// It stands for a separate help program: focus in it counts as focus outside
// the program, and the main window's keys do not act in it.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget *owner);

    // Opens the window at the contents page of the document named helpFile.
    void showContents(const QString &helpFile);
    // The program no longer needs help.
    void quit();

    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};
