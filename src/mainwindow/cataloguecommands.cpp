/*
 * Clears, loads and saves the catalogue that RegSheet holds. m_file names the current file and
 * m_stamp records its state on the disk when last loaded or written; save() compares the two
 * states before it replaces the file. Both ways of saving check the store first and set Saved
 * after write() has returned, so an exception on the way leaves the flag as it was.
 */
#include "mainwindow/cataloguecommands.h"

#include "mainwindow/unfinishedsave.h"
#include "sheet/registrationsheet.h"
#include "widgets/displaytext.h"
#include "widgets/filedialog.h"
#include "widgets/messagebox.h"

#include "core/catalogue.h"
#include "core/cataloguefile.h"
#include "core/filewrite.h"

#include <QFile>
#include <QFileDialog>

CatalogueCommands::CatalogueCommands(QWidget *window) : QObject(window), m_window(window) {}

QFileDialog *CatalogueCommands::openDialog()
{
    // Made on the first call and then reused; the window, as its parent, deletes it.
    if (!m_openDialog)
        m_openDialog = FileDialog::create(m_window, "OpenDialog1", FileDialog::Kind::Open, "txt");
    return m_openDialog;
}

QFileDialog *CatalogueCommands::saveDialog()
{
    if (!m_saveDialog)
        m_saveDialog = FileDialog::create(m_window, "SaveDialog1", FileDialog::Kind::Save, "ldb");
    return m_saveDialog;
}

void CatalogueCommands::clear()
{
    m_file.clear();
    m_stamp.reset();
    RegSheet->ResetCatalogue();
    RegSheet->clearFileBox();
    Saved = true;
}

void CatalogueCommands::chooseAndLoad()
{
    const std::optional<QString> chosen =
        FileDialog::run(openDialog(), QFile::decodeName(QByteArray::fromStdString(m_file)));
    if (chosen)
        load(fileNameBytes(*chosen));
}

void CatalogueCommands::load(const std::string &fileName)
{
    UnfinishedSave::offer(fileName);
    // The file is read in full before anything changes: a failure leaves the
    // catalogue and the current file as they were.
    const CatalogueFile::ReadResult read = CatalogueFile::read(fileName);
    m_file = fileName;
    m_stamp = read.stamp;
    RegSheet->ResetCatalogue();
    for (const CatalogueRecord &record : read.records)
        RegSheet->AppendRecord(record.Title, record.FileName);
    // Sent after the last record is appended, so that receivers find the whole catalogue in the
    // store.
    emit loaded();
    if (read.moreThanLimit)
        MessageBox::show(MessageBox::Kind::Information, "Sorry, maximum record just 255.", MessageBox::Buttons::Ok);
}

bool CatalogueCommands::save()
{
    CatalogueFile::checkSavable(RegSheet->store());
    if (m_file.empty())
        return saveAs();
    if (!mayReplaceFile())
        return false;
    write(m_file);
    Saved = true;
    return true;
}

bool CatalogueCommands::saveAs()
{
    // Checked before the dialog opens, so that a catalogue that cannot be saved fails before a
    // name is asked for.
    CatalogueFile::checkSavable(RegSheet->store());
    FileDialog::useDefaults(saveDialog()); // not the lyric pad's caption and suffix
    // The catalogue's own file, never a lyric's, which Enter would write the catalogue over.
    const QString startAt = !m_file.empty() ? QFile::decodeName(QByteArray::fromStdString(m_file)) : m_savedAs;
    const std::optional<QString> chosen = FileDialog::run(saveDialog(), startAt);
    if (!chosen)
        return false;
    const std::string name = fileNameBytes(*chosen);
    // m_file is left as it was: the next save() still goes to the loaded file, or asks again when
    // there is none, and m_savedAs then supplies the name offered.
    m_lastSaveName = m_savedAs = *chosen;
    write(name);
    Saved = true;
    return true;
}

bool CatalogueCommands::mayReplaceFile()
{
    // A file removed meanwhile is simply written again.
    const std::optional<FileStamp> now = FileStamp::of(m_file);
    // An equal stamp means the file is as this program last saw it. With no stamp kept, an
    // existing file compares as different and the question is asked.
    if (!now || now == m_stamp)
        return true;
    const QString question =
        isolated(fromBytes(m_file)) + " has changed on the disk since it was last loaded or saved. Replace it?";
    return MessageBox::show(MessageBox::Kind::Warning, question, MessageBox::Buttons::YesNo) == MessageBox::Result::Yes;
}

void CatalogueCommands::write(const std::string &fileName)
{
    const std::vector<std::string> lines = CatalogueFile::BuildCatalogueLines(RegSheet->store());
    FileWrite::replace(fileName, CatalogueFile::fileBytes(lines));
    // Without a new stamp, the program's own write would count as a foreign change at the next
    // save(). A saveAs() to the current file's name renews it too.
    if (fileName == m_file)
        m_stamp = FileStamp::of(fileName);
}
