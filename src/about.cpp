/*
 * Sets up a parentless dialog of fixed size whose title bar has a system menu and a close button.
 */
#include "about.h"

TAboutBox::TAboutBox() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                              | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("AboutBox");
    setWindowTitle("About it");
    setAccessibleName("About it");
    setFixedSize(298, 173);
}
