// The lyric viewer: picking a title, showing its lyric, the roll, and the
// pad's save and clipboard commands.
#include "mainwindow/mainwindow.h"

#include "widgets/filedialog.h"
#include "sheet/registrationsheet.h"
#include "widgets/lyricpadedit.h"
#include "widgets/messagebox.h"
#include "widgets/displaytext.h"
#include "widgets/scrollbox.h"
#include "widgets/speedspinbox.h"
#include "mainwindow/unfinishedsave.h"

#include "core/filename.h"
#include "core/filewrite.h"
#include "core/lyricfile.h"
#include "core/lyrictext.h"
#include "core/text.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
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
    const std::string prefix = "File: ";
    const std::string label = Text::cutBytes(prefix + RegSheet->store().RecordAt(TitleIndex).FileName);
    Label2->setText(fromBytes(prefix) + isolated(fromBytes(label.substr(prefix.size()))));
    Label2->adjustSize();
    TitleChosen = true;
}

bool TLSheet::ShowClick()
{
    if (!TitleChosen)
        return false;
    Gulung->setEnabled(true);
    PauseButton->setEnabled(false);
    Timer1->stop();
    SavePad->setEnabled(true);
    TitleChosen = false;
    Scrolling = false;
    ScrollBox1->toTop();
    m_triedTitle = TitleIndex;
    try {
        const std::string name = lyricFileName(RegSheet->store().RecordAt(TitleIndex).FileName);
        UnfinishedSave::offer(name);
        const std::string text = LyricFile::read(name);
        LyricPad->setBytes(text);
        LyricPad->document()->setModified(false);
        m_lyricFileName = QFileInfo(QFile::decodeName(QByteArray::fromStdString(name))).absoluteFilePath();
        // No longer filling the box: the pad is as high as its text, in whole ints so that
        // long texts still roll to the end.
        LyricPad->resize(LyricPad->width(), LyricText::lineCount(text) * LyricPadEdit::LineHeight);
        m_shownTitle = TitleIndex;
        m_shownLyricFile = FileName::absoluteClean(name, m_startFolder);
        emit lyricShown();
        return true;
    } catch (const LyricFile::CannotOpen &) {
        MessageBox::show(MessageBox::Kind::Error,
                         isolated(fromBytes(RegSheet->store().RecordAt(TitleIndex).FileName)), MessageBox::Buttons::Ok);
        return false;
    }
}

std::string TLSheet::lyricFileName(const std::string &recorded) const
{
    return FileName::fromFolder(recorded, m_catalogueFile.empty() ? m_startFolder : FileName::folderOf(m_catalogueFile));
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

bool TLSheet::SavePadClick()
{
    SaveDialog1()->setWindowTitle("Save lyric on Lyric Pad");
    FileDialog::useLyricSuffix(SaveDialog1()); // a lyric saved as .ldb would open as a catalogue
    // Never the catalogue's name, which Enter would write the lyric over; with no
    // lyric shown, the folder of the last save and no name.
    const QString startAt = !m_lyricFileName.isEmpty() ? m_lyricFileName
                            : m_saveFileName.isEmpty() ? QString()
                                                       : QFileInfo(m_saveFileName).absolutePath() + "/";
    const std::optional<QString> chosen = FileDialog::run(SaveDialog1(), startAt);
    if (!chosen)
        return false;
    const std::string name = fileNameBytes(*chosen);
    m_saveFileName = m_lyricFileName = *chosen;
    FileWrite::replace(name, LyricPad->bytes());
    LyricPad->document()->setModified(false);
    return true;
}

void TLSheet::Copy1Click()
{
    LyricPad->copy();
}

void TLSheet::Cut1Click()
{
    LyricPad->cut();
    // An edit at the caret, so the view follows it; also from the sheet, where the pad has no focus.
    ScrollBox1->showCaret();
}

void TLSheet::Paste1Click()
{
    LyricPad->paste();
    ScrollBox1->showCaret();
}
