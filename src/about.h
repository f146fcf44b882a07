#pragma once
// The about box: product, release, picture and acknowledgements.
#include <QDialog>

class TAboutBox : public QDialog {
public:
    TAboutBox();
};
