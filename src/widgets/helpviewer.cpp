/*
 * Shows help pages compiled into the program in a text browser that fills a window of its own,
 * whose title follows the page.
 */
#include "widgets/helpviewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpViewer::HelpViewer(QWidget *owner) : QWidget(owner, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName("HelpViewer");
    setAccessibleName("Help");
    m_browser->setObjectName("HelpText");
    m_browser->setAccessibleName("Help text");
    m_browser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(520, 420);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(m_browser->documentTitle()); });
}

void HelpViewer::showContents(const QString &helpFile)
{
    // The document is built into the program: "versidra.hlp" is ":/help/versidra/".
    const QString contents = ":/help/" + QFileInfo(helpFile).completeBaseName() + "/index.html";
    if (QFileInfo::exists(contents)) {
        // The file check takes the ":/" form of a resource path, the browser a URL: "qrc" in front
        // makes "qrc:/help/versidra/index.html".
        m_browser->setSource(QUrl("qrc" + contents));
    } else {
        m_browser->setPlainText("Cannot find the help file " + helpFile + ".");
        setWindowTitle("Help");
    }
    show();
    // show() does nothing for a window already open, perhaps behind others, so it is also raised
    // and activated.
    raise();
    activateWindow();
}

void HelpViewer::quit()
{
    close();
}

