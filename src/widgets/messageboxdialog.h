#pragma once
// The dialog behind MessageBox: icon, plain-text message wrapped at half the
// screen's width, and a centred row of 77 x 27 buttons eight pixels apart.
#include "widgets/messagebox.h"

#include <QDialog>

class MessageBoxDialog : public QDialog {
public:
    MessageBoxDialog(const QString &caption, MessageBox::Kind kind, const QString &text,
                     MessageBox::Buttons buttons);
    MessageBox::Result result() const { return m_result; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void finish(MessageBox::Result result);
    MessageBox::Result m_result = MessageBox::Result::Cancel;
    MessageBox::Result m_escape;
};
