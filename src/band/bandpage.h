#pragma once
// The band's one page: its HTML with the style and the script put in their places, and the
// Content-Security-Policy that allows exactly those two by their hashes.
#include <QByteArray>

class BandPage {
public:
    // Made once, from the files built into the program.
    static const BandPage &built();

    const QByteArray &document() const { return m_document; }
    const QByteArray &securityPolicy() const { return m_securityPolicy; }

    BandPage(const QByteArray &html, const QByteArray &style, const QByteArray &script);

private:
    QByteArray m_document;
    QByteArray m_securityPolicy;
};
