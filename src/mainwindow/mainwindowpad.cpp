/*
 * Relays between the stage and the main window. The roll timer, the Gulung and Pause buttons and
 * lyricShown are passed on to StagePad, while its questions and commands go straight to the
 * window's widgets. Nothing is stored but the window pointer, so an answer is what the widget
 * holds at that moment.
 */
#include "mainwindow/mainwindowpad.h"

#include "mainwindow/mainwindow.h"
#include "widgets/lyricpadedit.h"
#include "widgets/scrollbox.h"
#include "desktop/errorboundary.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

MainWindowPad::MainWindowPad(TLSheet *sheet) : StagePad(sheet), m_sheet(sheet)
{
    connect(sheet->Timer1, &QTimer::timeout, this, &StagePad::ticked);
    connect(sheet->Gulung, &QToolButton::clicked, this, &StagePad::rollPressed);
    connect(sheet->PauseButton, &QToolButton::clicked, this, &StagePad::rollPressed);
    connect(sheet, &TLSheet::lyricShown, this, &StagePad::songShown);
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
    // A disabled button ignores click(), so this does nothing from the time ShowClick disables it
    // until GulungClick enables it again.
    m_sheet->PauseButton->click();
}

void MainWindowPad::setFocusMovesView(bool moves)
{
    m_sheet->ScrollBox1->setFocusMovesView(moves);
}

void MainWindowPad::setCaretMovesView(bool moves)
{
    m_sheet->ScrollBox1->setCaretMovesView(moves);
}

QWidget *MainWindowPad::operatorWindow() const
{
    return m_sheet;
}

int MainWindowPad::titleCount() const
{
    return m_sheet->Judul->count();
}

int MainWindowPad::setPlace() const
{
    return m_sheet->triedTitle();
}

QString MainWindowPad::title(int index) const
{
    return m_sheet->Judul->itemText(index);
}

bool MainWindowPad::unsavedEdits() const
{
    return m_sheet->LyricPad->document()->isModified();
}

bool MainWindowPad::show(int index)
{
    bool shown = false;
    runHandler([&] {
        m_sheet->Judul->setCurrentIndex(index);
        // ShowClick gives up unless a title has been chosen, and clears that flag when it goes on.
        // JudulClick sets it from the combo box's current index, so the three calls need this
        // order, even to show the same title twice.
        m_sheet->JudulClick();
        shown = m_sheet->ShowClick();
    });
    return shown;
}

std::string MainWindowPad::songFile() const
{
    return m_sheet->shownLyricFile();
}
