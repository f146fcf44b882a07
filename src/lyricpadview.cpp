// The lyric viewer: picking a title, showing its lyric, the roll, and the
// pad's save and clipboard commands.
#include "lyricpad.h"

#include "application.h"
#include "filedialog.h"
#include "lyric2.h"
#include "lyricpadedit.h"
#include "messagebox.h"
#include "qtext.h"
#include "scrollbox.h"
#include "speedspinbox.h"

#include "core/filewrite.h"
#include "core/lyricfile.h"
#include "core/lyrictext.h"
#include "core/text.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {

// The view's height with both scroll bars showing: the roll ends when the
// position reaches the pad's height less this.
constexpr int kViewHeightWithBars = 167;

} // namespace

void TLSheet::JudulClick()
{
    TitleIndex = std::uint8_t(Judul->currentIndex());
    Label2->setText(fromBytes(Text::cutBytes("File: " + RegSheet->store().RecordAt(TitleIndex).FileName)));
    Label2->adjustSize();
    TitleChosen = true;
}

void TLSheet::ShowClick()
{
    if (!TitleChosen)
        return;
    Gulung->setEnabled(true);
    PauseButton->setEnabled(false);
    Timer1->stop();
    SavePad->setEnabled(true);
    TitleChosen = false;
    Scrolling = false;
    ScrollBox1->toTop();
    try {
        const std::string text = LyricFile::read(RegSheet->store().RecordAt(TitleIndex).FileName);
        LyricPad->setBytes(text);
        // No longer filling the box: the pad is as high as its text, in whole ints so that
        // long texts still roll to the end.
        LyricPad->resize(LyricPad->width(), LyricText::lineCount(text) * LyricPadEdit::LineHeight);
    } catch (const LyricFile::CannotOpen &) {
        MessageBox::show(MessageBox::Kind::Error, fromBytes(RegSheet->store().RecordAt(TitleIndex).FileName),
                         MessageBox::Buttons::Ok);
    }
}

void TLSheet::GulungClick()
{
    ScrollBox1->toTop(); // also the pad's own view, which edits may have scrolled
    PauseButton->setEnabled(true);
    Scrolling = true;
    if (!Timer1->isActive())
        Timer1->start();
}

void TLSheet::Timer1Timer()
{
    SavePad->setEnabled(false);
    QScrollBar *position = ScrollBox1->verticalScrollBar();
    if (position->value() == LyricPad->height() - kViewHeightWithBars) {
        Timer1->stop();
        SavePad->setEnabled(true);
    } else {
        position->setValue(position->value() + Speed->value());
    }
}

void TLSheet::PauseButtonClick()
{
    if (Scrolling) {
        Timer1->stop();
        Scrolling = false;
        SavePad->setEnabled(true);
    } else {
        Timer1->start();
        Scrolling = true;
        SavePad->setEnabled(false);
    }
}

void TLSheet::SavePadClick()
{
    SaveDialog1()->setWindowTitle("Save lyric on Lyric Pad");
    const std::optional<QString> chosen = FileDialog::run(SaveDialog1(), m_saveFileName);
    if (!chosen)
        return;
    const std::string name = fileNameBytes(*chosen);
    m_saveFileName = *chosen;
    FileWrite::replace(name, LyricPad->bytes());
}

void TLSheet::Copy1Click()
{
    LyricPad->copy();
}

void TLSheet::Cut1Click()
{
    LyricPad->cut();
}

void TLSheet::Paste1Click()
{
    LyricPad->paste();
}
