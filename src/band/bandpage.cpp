/*
 * Splices the style and the script into the page's HTML and hashes those same bytes for the
 * policy, so the two must be made together. built() does this on its first call and returns the
 * same page from then on; a resource or mark that is missing ends the program.
 */
#include "bandpage.h"

#include <QCryptographicHash>
#include <QFile>

namespace {
const QByteArray StyleMark = "/*STYLE*/";
const QByteArray ScriptMark = "/*SCRIPT*/";

QByteArray resource(const char *name)
{
    QFile file(QString(":/band/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The band page's %s is not built in", name);
    return file.readAll();
}

// A browser hashes the element's whole text, so each mark must fill its element alone: one more
// space there and the hash no longer matches.
QByteArray hashSource(const QByteArray &text)
{
    return "'sha256-" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toBase64() + "'";
}
}

const BandPage &BandPage::built()
{
    static const BandPage page(resource("page.html"), resource("page.css"), resource("page.js"));
    return page;
}

BandPage::BandPage(const QByteArray &html, const QByteArray &style, const QByteArray &script)
{
    // Cut at the marks in the HTML itself, so a mark inside the style or the script stays text.
    const qsizetype styleAt = html.indexOf(StyleMark);
    const qsizetype scriptAt = html.indexOf(ScriptMark);
    // A missing script mark is caught by the second test, as -1 is below any found position.
    if (styleAt < 0 || scriptAt < styleAt)
        qFatal("The band page's HTML lacks its style and script marks, in that order");
    m_document = html.left(styleAt) + style + html.mid(styleAt + StyleMark.size(), scriptAt - styleAt - StyleMark.size())
        + script + html.mid(scriptAt + ScriptMark.size());
    m_securityPolicy = "default-src 'none'; script-src 'self' " + hashSource(script) + "; style-src " + hashSource(style)
        + "; connect-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}
