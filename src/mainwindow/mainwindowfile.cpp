// The main window's File commands: the catalogue file's New, Load, Save and Save As.
#include "mainwindow/mainwindow.h"

#include "widgets/filedialog.h"
#include "sheet/registrationsheet.h"
#include "widgets/lyricpadedit.h"
#include "widgets/messagebox.h"
#include "widgets/displaytext.h"
#include "mainwindow/unfinishedsave.h"

#include "core/cataloguefile.h"
#include "core/filewrite.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include "widgets/scrollbox.h"
#include <QToolButton>

// With the file name emptied, the next Save goes through Save As. The name and its stamp are
// cleared together, as the stamp describes that file alone.
void TLSheet::New1Click()
{
    Judul->clear();
    m_catalogueFile.clear();
    m_catalogueStamp.reset();
    m_shownTitle = m_triedTitle = -1;
    m_shownLyricFile.clear();
    Label2->setText("File");
    Label2->adjustSize();
    Gulung->setEnabled(false);
    PauseButton->setEnabled(false);
    SavePad->setEnabled(false);
    LyricPad->setText(QString());
    LyricPad->document()->setModified(false);
    m_lyricFileName.clear();
    LyricPad->resize(ScrollBox1->contentsRect().size()); // fills the box again
    RegSheet->ResetCatalogue();
    RegSheet->clearFileBox();
    Saved = true;
}

void TLSheet::Load1Click()
{
    // The dialog starts at the current catalogue; cancelling it changes nothing.
    const std::optional<QString> chosen =
        FileDialog::run(OpenDialog1(), QFile::decodeName(QByteArray::fromStdString(m_catalogueFile)));
    if (chosen)
        loadCatalogue(fileNameBytes(*chosen));
}

void TLSheet::loadCatalogue(const std::string &fileName)
{
    UnfinishedSave::offer(fileName);
    // The file is read in full before anything changes: a failure leaves the
    // catalogue and the current catalogue file as they were.
    const CatalogueFile::ReadResult file = CatalogueFile::read(fileName);
    m_catalogueFile = fileName;
    // The stamp comes from the read itself, and mayReplaceCatalogueFile later compares the disk
    // with it.
    m_catalogueStamp = file.stamp;
    m_shownTitle = m_triedTitle = -1;
    RegSheet->ResetCatalogue();
    for (const CatalogueRecord &record : file.records)
        RegSheet->AppendRecord(record.Title, record.FileName);
    // Copied once all records are in, and before the message below, so the box behind it already
    // shows the new titles.
    copyTitles();
    if (file.moreThanLimit)
        MessageBox::show(MessageBox::Kind::Information, "Sorry, maximum record just 255.", MessageBox::Buttons::Ok);
}

bool TLSheet::Save1Click()
{
    // Checked before any question is asked, so the user is not led through a dialog for a
    // catalogue that cannot be saved.
    CatalogueFile::checkSavable(RegSheet->store());
    if (m_catalogueFile.empty())
        return SaveAs1Click();
    if (!mayReplaceCatalogueFile())
        return false;
    writeCatalogue(m_catalogueFile);
    Saved = true;
    return true;
}

bool TLSheet::SaveAs1Click()
{
    if (!saveCatalogueAs())
        return false;
    Saved = true;
    return true;
}

bool TLSheet::mayReplaceCatalogueFile()
{
    // A file removed meanwhile is simply written again.
    const std::optional<FileStamp> now = FileStamp::of(m_catalogueFile);
    // A file that exists while no stamp is held counts as changed, so the user is asked.
    if (!now || now == m_catalogueStamp)
        return true;
    const QString question = isolated(fromBytes(m_catalogueFile))
                             + " has changed on the disk since it was last loaded or saved. Replace it?";
    return MessageBox::show(MessageBox::Kind::Warning, question, MessageBox::Buttons::YesNo) == MessageBox::Result::Yes;
}

// Leaves the current file as it was: with a.ldb loaded and b.ldb chosen here, the next Save still
// writes a.ldb.
bool TLSheet::saveCatalogueAs()
{
    CatalogueFile::checkSavable(RegSheet->store());
    FileDialog::useDefaults(SaveDialog1()); // not the lyric pad's caption and suffix
    // The catalogue's own file, never a lyric's, which Enter would write the catalogue over.
    const QString startAt = !m_catalogueFile.empty() ? QFile::decodeName(QByteArray::fromStdString(m_catalogueFile))
                                                     : m_catalogueSavedAs;
    const std::optional<QString> chosen = FileDialog::run(SaveDialog1(), startAt);
    if (!chosen)
        return false;
    const std::string name = fileNameBytes(*chosen);
    // Kept before the write, so a failed save offers the same name again when no catalogue file is
    // current.
    m_saveFileName = m_catalogueSavedAs = *chosen;
    writeCatalogue(name);
    return true;
}

void TLSheet::writeCatalogue(const std::string &fileName)
{
    const std::vector<std::string> lines = CatalogueFile::BuildCatalogueLines(RegSheet->store());
    FileWrite::replace(fileName, CatalogueFile::fileBytes(lines));
    // Only a write to the current file renews the stamp; otherwise the next Save would take the
    // program's own write for a change by someone else. A copy saved under another name must not
    // touch it.
    if (fileName == m_catalogueFile)
        m_catalogueStamp = FileStamp::of(fileName);
}
