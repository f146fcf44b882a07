#pragma once
// The about box: product, release, picture and acknowledgements. Created
// once and hidden; closing it only hides it, so its note keeps what was typed.
#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;

class TAboutBox : public QDialog {
public:
    TAboutBox();

    QFrame *Panel1;
    QLabel *ProgramIcon, *ProductName, *Version, *Copyright, *Label1, *Label2;
    QPlainTextEdit *Memo1;

    // Shows the box modally: centred the first time, later where it was closed.
    int exec() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centre();
    bool m_placed = false;
    bool m_centring = false; // the first showing, until its frame is known
};
