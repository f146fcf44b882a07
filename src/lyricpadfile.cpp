// The main window's File commands: the catalogue file's New, Load, Save and Save As.
#include "lyricpad.h"

#include "application.h"
#include "filedialog.h"
#include "lyric2.h"
#include "lyricpadedit.h"
#include "messagebox.h"
#include "qtext.h"
#include "unfinishedsave.h"

#include "core/cataloguefile.h"
#include "core/filewrite.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include "scrollbox.h"
#include <QToolButton>

void TLSheet::New1Click()
{
    Judul->clear();
    m_catalogueFile.clear();
    Label2->setText("File");
    Label2->adjustSize();
    Gulung->setEnabled(false);
    PauseButton->setEnabled(false);
    SavePad->setEnabled(false);
    LyricPad->setText(QString());
    m_lyricFileName.clear();
    LyricPad->resize(ScrollBox1->contentsRect().size()); // fills the box again
    RegSheet->ResetCatalogue();
    RegSheet->clearFileBox();
    Saved = true;
}

void TLSheet::Load1Click()
{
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
    RegSheet->ResetCatalogue();
    for (const CatalogueRecord &record : file.records)
        RegSheet->AppendRecord(record.Title, record.FileName);
    copyTitles();
    if (file.moreThanLimit)
        MessageBox::show(MessageBox::Kind::Information, "Sorry, maximum record just 255.", MessageBox::Buttons::Ok);
}

void TLSheet::Save1Click()
{
    CatalogueFile::checkSavable(RegSheet->store());
    bool wrote = true;
    if (!m_catalogueFile.empty())
        writeCatalogue(m_catalogueFile);
    else
        wrote = saveCatalogueAs();
    if (wrote)
        Saved = true;
}

void TLSheet::SaveAs1Click()
{
    if (saveCatalogueAs())
        Saved = true;
}

bool TLSheet::saveCatalogueAs()
{
    CatalogueFile::checkSavable(RegSheet->store());
    FileDialog::useDefaultTitle(SaveDialog1()); // not the lyric pad's caption
    // The catalogue's own file, never a lyric's, which Enter would write the catalogue over.
    const QString startAt = !m_catalogueFile.empty() ? QFile::decodeName(QByteArray::fromStdString(m_catalogueFile))
                                                     : m_catalogueSavedAs;
    const std::optional<QString> chosen = FileDialog::run(SaveDialog1(), startAt);
    if (!chosen)
        return false;
    const std::string name = fileNameBytes(*chosen);
    m_saveFileName = m_catalogueSavedAs = *chosen;
    writeCatalogue(name);
    return true;
}

void TLSheet::writeCatalogue(const std::string &fileName)
{
    const std::vector<std::string> lines = CatalogueFile::BuildCatalogueLines(RegSheet->store());
    FileWrite::replace(fileName, CatalogueFile::fileBytes(lines));
}
