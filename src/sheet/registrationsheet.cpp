/*
 * Edits the catalogue of titles and their lyric files. The store holds the records and the Judul
 * box lists their titles row for row, so additions, removals and replacements go through
 * changeTitles, which alters both together. Picking a title marks its row in the store and fills
 * the File box; Delete and Change act on that mark and then drop it. The bytes last put in each
 * box are kept beside it, so text the user has not edited is returned unchanged.
 */
#include "sheet/registrationsheet.h"

#include "desktop/activationwatch.h"
#include "sheet/filebrowser.h"
#include "widgets/fixedcolours.h"
#include "desktop/errorboundary.h"
#include "widgets/itemheight.h"
#include "widgets/messagebox.h"
#include "widgets/pickbox.h"
#include "widgets/controls.h"
#include "widgets/placement.h"
#include "widgets/displaytext.h"
#include "widgets/windowfont.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QWindow>

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int top)
{
    // The accessible name drops the shortcut mark: "&Next" is announced as "Next".
    auto *b = place(new QPushButton(caption, parent), name, QString(caption).remove('&'), 312, top, 65, 25);
    b->setAutoDefault(false);
    return b;
}

// Text still as it was set returns the original bytes, so converting them for display and back
// cannot alter a title or file name. Edited text is converted from what the box shows.
std::string boxBytes(const QString &shown, const std::string &lastSet)
{
    return shown == fromBytes(lastSet) ? lastSet : typedText(shown);
}

} // namespace

TRegSheet::TRegSheet()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
{
    setObjectName("RegSheet");
    setWindowTitle("Lyric Registration Sheet");
    setAccessibleName("Lyric Registration Sheet");
    setFont(windowFont("System", 13));
    setFixedSize(387, 203);
    buildControls();
    bindEvents();
}

TRegSheet::~TRegSheet()
{
    // The controls go after the store; nothing they report on the way may reach a handler.
    for (QObject *control : children())
        control->disconnect(this);
}

void TRegSheet::buildControls()
{
    Label1 = label(this, "Label1", "Title", 8, 12, 28, 16);
    Label2 = label(this, "Label2", "File", 8, 44, 24, 16);
    Judul = place(new PickBox(this), "Judul", "Title", 48, 8, 257, 24);
    Judul->setMaxVisibleItems(8);
    Judul->setItemDelegate(new ItemHeight16(Judul));
    FileLagu = place(new QLineEdit(this), "FileLagu", "File", 48, 40, 257, 24);
    FileListBox1 = place(new FileList(this), "FileListBox1", "Files", 8, 72, 145, 121);
    Next = button(this, "Next", "&Next", 8);
    Del = button(this, "Del", "&Delete", 40);
    Undel = button(this, "Undel", "&Undel", 72);
    Change = button(this, "Change", "&Change", 104);
    Finish = button(this, "Finish", "&Finish", 136);
    Label3 = label(this, "Label3", "Record(s) =", 312, 176, 49, 13);
    Label3->setFont(windowFont("MS Serif", 11));
    fixGround(Label3);
    fixTextColour(Label3, Qt::black);
    DriveComboBox1 = place(new DriveBox(this), "DriveComboBox1", "Drive", 160, 72, 145, 22);
    DirectoryListBox1 = place(new FolderList(this), "DirectoryListBox1", "Folders", 160, 96, 145, 97);

    // Each call below links one pair, so the array's order is the Tab order; it differs from the
    // order of creation.
    QWidget *order[] = {Judul, FileLagu, FileListBox1, Next, Del, Finish, Change, DriveComboBox1, DirectoryListBox1, Undel};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    Judul->setFocus();
}

// The one sheet, null at first; the main window reads its records through this pointer.
TRegSheet *RegSheet = nullptr;

void TRegSheet::showEvent(QShowEvent *event)
{
    // Reading the folders waits for the first showing, to keep start-up quick;
    // until then nothing can have changed the current folder.
    if (!m_browserFilled) {
        // Done once only: a second call would connect the three lists again, and each choice would
        // open its folder twice.
        linkFileBrowser(DriveComboBox1, DirectoryListBox1, FileListBox1);
        m_browserFilled = true;
    }
    QWidget::showEvent(event);
}

// Only the first call moves the sheet, so a place the user gives it later is kept. The given
// window must already have its native window, whose margins are read here.
void TRegSheet::placeBeside(const QWidget *window)
{
    if (m_placed)
        return;
    m_placed = true;
    // Before its first showing the sheet's frame is not known: the window manager
    // draws the same one around both windows.
    const QSize frame = size().grownBy(window->windowHandle()->frameMargins());
    move(besideWindow(window->frameGeometry(), frame, window->screen()->availableGeometry()));
}

void TRegSheet::bindEvents()
{
    bindHandler(new ActivationWatch(this), &ActivationWatch::activated, this, &TRegSheet::FormActivate);
    bindHandler(Judul, &PickBox::picked, this, &TRegSheet::JudulClick);
    bindHandler(FileListBox1, &FileList::picked, this, &TRegSheet::FileListBox1Click);
    // The first click of the double click has already put the file's name in the File box, so
    // NextClick can register it.
    bindHandler(FileListBox1, &FileList::doubleClicked, this, &TRegSheet::NextClick);
    bindHandler(Next, &QPushButton::clicked, this, &TRegSheet::NextClick);
    bindHandler(Del, &QPushButton::clicked, this, &TRegSheet::DelClick);
    bindHandler(Undel, &QPushButton::clicked, this, &TRegSheet::UndelClick);
    bindHandler(Change, &QPushButton::clicked, this, &TRegSheet::ChangeClick);
    bindHandler(Finish, &QPushButton::clicked, this, &TRegSheet::FinishClick);
}

// Runs a change to the store and the title list with the box's signals blocked, so the list's own
// moves are not taken for the user's. Changing items can overwrite the edit field, so its text is
// saved first. It goes back after the index is set to -1, since that clears the field too.
void TRegSheet::changeTitles(const std::function<void()> &change)
{
    const QString text = Judul->currentText();
    const QSignalBlocker quiet(Judul);
    change();
    Judul->setCurrentIndex(-1);
    Judul->setEditText(text);
}

void TRegSheet::ResetCatalogue()
{
    // Emptied first, because changeTitles puts back whatever text it finds in the box.
    setTitleText(std::string());
    changeTitles([&] {
        m_store.ResetCatalogue();
        Judul->clear();
    });
}

void TRegSheet::AppendRecord(const std::string &title, const std::string &fileName)
{
    changeTitles([&] {
        m_store.AppendRecord(title, fileName);
        // The new row takes its title from the store, so the list shows what was recorded.
        Judul->addItem(fromBytes(m_store.Titles().back()));
    });
}

void TRegSheet::clearFileBox()
{
    setFileText(std::string());
}

std::string TRegSheet::titleText() const
{
    return boxBytes(Judul->currentText(), m_titleBytes);
}

std::string TRegSheet::fileText() const
{
    return boxBytes(FileLagu->text(), m_fileBytes);
}

// The bytes and the box must be set together: boxBytes compares the two to tell whether the user
// has edited the text.
void TRegSheet::setTitleText(const std::string &bytes)
{
    m_titleBytes = bytes;
    Judul->setEditText(fromBytes(bytes));
}

void TRegSheet::setFileText(const std::string &bytes)
{
    m_fileBytes = bytes;
    FileLagu->setText(fromBytes(bytes));
}

void TRegSheet::clearBoxes()
{
    setTitleText(std::string());
    setFileText(std::string());
}

void TRegSheet::showCount()
{
    Label3->setText("Record(s) = " + QString::number(m_store.RecordCount()));
    // The label was placed 49 pixels wide and has to grow with the number.
    Label3->adjustSize();
}

void TRegSheet::FormActivate()
{
    // Coming back to the sheet drops the pick, so Delete and Change do nothing until a title is
    // picked again.
    m_store.Picked = false;
    showCount();
}

void TRegSheet::JudulClick()
{
    m_store.Picked = true;
    m_store.SelIndex = std::uint8_t(Judul->currentIndex());
    // Only the bytes are set here, not the box's text. While the box still shows this title,
    // titleText returns the store's exact bytes, which DelClick compares.
    m_titleBytes = m_store.Titles()[m_store.SelIndex];
    setFileText(m_store.RecordAt(m_store.SelIndex).FileName);
}

void TRegSheet::FileListBox1Click()
{
    setFileText(FileListBox1->fileName());
    // The file is chosen, so typing can go on with its title.
    Judul->setFocus();
}

void TRegSheet::NextClick()
{
    if (m_store.RecordCount() >= 254) {
        MessageBox::show(MessageBox::Kind::Information, "Sorry, maximum record just 255.", MessageBox::Buttons::Ok);
        clearBoxes();
        return;
    }
    AppendRecord(titleText(), fileText());
    showCount();
    // AppendRecord leaves the typed title in the box, so the clearing has to come after it.
    clearBoxes();
    Judul->setFocus();
    Saved = false;
}

void TRegSheet::DelClick()
{
    if (!m_store.Picked)
        return;
    const std::vector<std::string> &titles = m_store.Titles();
    // Deletes only while the box still holds the picked row's title; an edited title drops the
    // pick and leaves the record alone. The size is checked first, so that a row past the end is
    // never read.
    if (m_store.SelIndex >= titles.size() || titleText() != titles[m_store.SelIndex]) {
        m_store.Picked = false;
        return;
    }
    changeTitles([&] {
        m_store.RemoveRecord(m_store.SelIndex, titleText(), fileText());
        // The row is read from the store's deleted record, so RemoveRecord has to run first.
        Judul->removeItem(m_store.DeletedRecord().Index);
    });
    Saved = false;
    m_store.Picked = false;
    clearBoxes();
    showCount();
}

void TRegSheet::UndelClick()
{
    const DeletedRecordBuffer &deleted = m_store.DeletedRecord();
    if (!deleted.Valid)
        return;
    // Filled before the change, as changeTitles restores the title it finds: the box ends up
    // showing the record brought back.
    setTitleText(deleted.Title);
    setFileText(deleted.FileName);
    changeTitles([&] {
        m_store.RestoreRecord();
        // deleted refers to the store's own buffer, so this line relies on RestoreRecord leaving
        // its Index and Title in place.
        Judul->insertItem(deleted.Index, fromBytes(deleted.Title));
    });
    showCount();
}

void TRegSheet::ChangeClick()
{
    // Unlike Delete, this does not compare titles: the box may hold an edited title, which
    // replaces the one in the picked row.
    if (!m_store.Picked)
        return;
    const std::uint8_t row = m_store.SelIndex;
    changeTitles([&] {
        m_store.ReplaceRecord(row, titleText(), fileText());
        Judul->setItemText(row, fromBytes(m_store.Titles()[row]));
    });
    m_store.Picked = false;
    // changeTitles put the typed text back; setting the stored title makes the box and its
    // remembered bytes agree with the row.
    setTitleText(m_store.Titles()[row]);
    Saved = false;
}

void TRegSheet::FinishClick()
{
    close();
}
