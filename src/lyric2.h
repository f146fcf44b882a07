#pragma once
// The registration sheet: the window that builds the catalogue, and the
// owner of the catalogue store.
#include <QWidget>

#include "core/catalogue.h"

class TRegSheet : public QWidget {
    Q_OBJECT
public:
    TRegSheet();

    Catalogue &store() { return m_store; }

private:
    Catalogue m_store;
};
