#include "mainwindow/mainwindowpad.h"

#include "mainwindow/mainwindow.h"
#include "widgets/lyricpadedit.h"
#include "widgets/scrollbox.h"

#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

MainWindowPad::MainWindowPad(TLSheet *sheet) : StagePad(sheet), m_sheet(sheet)
{
    connect(sheet->Timer1, &QTimer::timeout, this, &StagePad::ticked);
    connect(sheet->Gulung, &QToolButton::clicked, this, &StagePad::rollPressed);
    connect(sheet->PauseButton, &QToolButton::clicked, this, &StagePad::rollPressed);
}

QTextDocument *MainWindowPad::document() const
{
    return m_sheet->LyricPad->document();
}

QScrollBar *MainWindowPad::position() const
{
    return m_sheet->ScrollBox1->verticalScrollBar();
}

bool MainWindowPad::rolling() const
{
    return m_sheet->Timer1->isActive();
}

int MainWindowPad::tickMilliseconds() const
{
    return m_sheet->Timer1->interval();
}

void MainWindowPad::roll()
{
    m_sheet->Gulung->click();
}

void MainWindowPad::pauseOrResume()
{
    m_sheet->PauseButton->click();
}

QWidget *MainWindowPad::operatorWindow() const
{
    return m_sheet;
}
