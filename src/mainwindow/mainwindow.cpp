/*
 * Builds the main window at fixed pixel positions, binds its controls to handlers and rolls a
 * lyric up the scroll box. A pick in the title box stores a row number; Show finds that record's
 * lyric file and reads it into the pad; Roll starts the timer, whose ticks move the scroll bar,
 * and Pause stops and restarts it. TitleChosen and Scrolling carry the state between these steps.
 * The File commands go to CatalogueCommands, which signals back after a load. Exit and the
 * window's own close offer to save the pad's edits first, then the catalogue.
 */
#include "mainwindow/mainwindow.h"

#include "mainwindow/cataloguecommands.h"
#include "mainwindow/mainwindowpad.h"
#include "mainwindow/unfinishedsave.h"
#include "sheet/registrationsheet.h"
#include "stage/stagesettings.h"
#include "stage/stagewindow.h"
#include "desktop/activationwatch.h"
#include "desktop/errorboundary.h"
#include "desktop/otherprogram.h"
#include "desktop/programinfo.h"
#include "widgets/about.h"
#include "widgets/controls.h"
#include "widgets/displaytext.h"
#include "widgets/filedialog.h"
#include "widgets/glyphs.h"
#include "widgets/helpviewer.h"
#include "widgets/itemheight.h"
#include "widgets/lyricpadedit.h"
#include "widgets/messagebox.h"
#include "widgets/scrollbox.h"
#include "widgets/speedspinbox.h"
#include "widgets/windowfont.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "core/catalogue.h"
#include "core/filename.h"
#include "core/filewrite.h"
#include "core/lyricfile.h"
#include "core/lyrictext.h"
#include "core/text.h"

namespace {

// Stands in the pad until a lyric is shown or New empties it. buildControls marks it unmodified,
// so leaving straight away does not ask to save it.
const char *const kGreeting =
    "\n"
    " Welcome to Versidra, the lyric prompter.\n"
    " Pick a title, press Show, and let the lyric\n"
    " roll up the screen at the pace you choose.\n"
    "\n"
    " Sing well,\n"
    " the Versidra team";

// The view's height with both scroll bars showing: the roll ends when the
// position reaches the pad's height less this.
constexpr int kViewHeightWithBars = 167;

QPushButton *glyphButton(QWidget *parent, const char *name, const QString &caption, const QString &glyph,
                         const QString &accessible, int left, int top)
{
    auto *b = place(new QPushButton(caption, parent), name, accessible, left, top, 73, 25);
    b->setIcon(glyphIcon(glyph));
    b->setAutoDefault(false);
    return b;
}

// Starts disabled: Show enables Roll, and Roll enables Pause. Without focus, a click leaves the
// caret and the focus where they were.
QToolButton *speedButton(QWidget *parent, const char *name, const QString &glyph, const QString &accessible, int left)
{
    auto *b = place(new QToolButton(parent), name, accessible, left, 256, 25, 25);
    b->setIcon(glyphIcon(glyph));
    b->setFocusPolicy(Qt::NoFocus);
    b->setEnabled(false);
    return b;
}

} // namespace

// Stays null while the constructor runs, since the constructor does not set it; code called from
// there has to use this instead.
TLSheet *LSheet = nullptr;

// The order matters: bindEvents connects the controls and actions that the two build steps make,
// and FormResize comes once they are in place. The start folder is read once and kept, so relative
// lyric names do not shift when the current folder changes later.
TLSheet::TLSheet()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                               | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_catalogue(new CatalogueCommands(this))
    , m_startFolder(QFile::encodeName(QDir::currentPath()).toStdString())
{
    setObjectName("LSheet");
    setWindowTitle("Versidra");
    setAccessibleName("Versidra");
    setWindowIcon(programIcon());
    setFont(windowFont("System", 13));
    buildControls();
    buildMenu();
    bindEvents();
    move(229, 96);
    FormResize();
    FormCreate();
}

TLSheet::~TLSheet()
{
    // The stage is held by a plain pointer and deleted by hand, because the child widgets, the pad
    // among them, go only later, in the base class's destructor. With no stage made the pointer is
    // null and nothing happens.
    delete m_stage; // before the pad it follows
}

// Positions are plain pixels inside a client area whose size FormResize fixes, so no layout is
// used.
void TLSheet::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName("Client");
    setCentralWidget(client);

    Label1 = label(client, "Label1", "Title", 8, 12, 28, 16);
    Label2 = label(client, "Label2", "File", 8, 40, 24, 16);
    Judul = place(new QComboBox(client), "Judul", "Title", 48, 8, 257, 24);
    Judul->setItemDelegate(new ItemHeight16(Judul));
    BitBtn1 = glyphButton(client, "BitBtn1", "&Reg.", "reg", "Registration sheet", 312, 8);
    BitBtn2 = glyphButton(client, "BitBtn2", "&Show", "show", "Show lyric", 8, 256);
    Cabut = glyphButton(client, "Cabut", "&Exit", "exit", "Exit", 312, 256);
    SavePad = glyphButton(client, "SavePad", "Lyric", "savepad", "Save lyric", 80, 256);
    SavePad->setEnabled(false);

    ScrollBox1 = place(new ScrollBox(client), "ScrollBox1", "Lyric view", 8, 64, 377, 185);
    LyricPad = new LyricPadEdit(nullptr);
    name(LyricPad, "LyricPad", "Lyric pad");
    LyricPad->setText(kGreeting);
    // Setting text in code must not count as the user's edit, as offerToSavePad goes by this mark.
    LyricPad->document()->setModified(false);
    LyricPad->resize(ScrollBox1->contentsRect().size()); // fills the box; sized before it goes in
    ScrollBox1->setContent(LyricPad);

    Speed = place(new SpeedSpinBox(client), "Speed", "Roll speed", 168, 256, 33, 26);
    // The value is the number of pixels rolled per timer tick; a least value of 1 keeps a running
    // roll moving.
    Speed->setRange(1, 9);
    Speed->setValue(2);
    Gulung = speedButton(client, "Gulung", "roll", "Roll", 208);
    PauseButton = speedButton(client, "PauseButton", "pause", "Pause", 232);
    // They take no focus; these keys let the roll be run from the keyboard alone.
    Gulung->setShortcut(Qt::Key_F5);
    Gulung->setToolTip("Roll (F5)");
    PauseButton->setShortcut(Qt::Key_F6);
    PauseButton->setToolTip("Pause and resume (F6)");

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // 50 ms gives 20 ticks a second, so the starting speed of 2 rolls 40 pixels a second and the
    // top speed of 9 rolls 180.
    Timer1->setInterval(50);
    // Qt's default coarse timer may drift by up to 5 percent of the interval, which would show as
    // an uneven roll.
    Timer1->setTimerType(Qt::PreciseTimer);
    ScrollBox1->setRoll(Timer1);

    // Each call links one control to the next, so the calls have to follow the chain in order.
    // Roll and Pause are left out, as they take no focus.
    setTabOrder(Judul, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, Cabut);
    setTabOrder(Cabut, SavePad);
    setTabOrder(SavePad, LyricPad);
    setTabOrder(LyricPad, Speed);
    Judul->setFocus();
}

void TLSheet::buildMenu()
{
    const auto item = [](QMenu *menu, const char *name, const QString &caption, const QKeySequence &key = {}) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // Qt's default context would limit the key to the window holding the menu; this one
            // lets it act while another of the program's windows is active.
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
        return a;
    };
    QMenu *file = menuBar()->addMenu("&File");
    file->setObjectName("File1");
    New1 = item(file, "New1", "&New");
    Load1 = item(file, "Load1", "&Load", QKeySequence("Ctrl+O"));
    Save1 = item(file, "Save1", "&Save", QKeySequence("Ctrl+S"));
    SaveAs1 = item(file, "SaveAs1", "Save &As", QKeySequence("Ctrl+A"));
    file->addSeparator()->setObjectName("N1");
    Exit1 = item(file, "Exit1", "&Exit");
    QMenu *edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("Edit1");
    Copy1 = item(edit, "Copy1", "&Copy", QKeySequence("Ctrl+C"));
    Cut1 = item(edit, "Cut1", "Cu&t", QKeySequence("Ctrl+X"));
    Paste1 = item(edit, "Paste1", "&Paste", QKeySequence("Ctrl+V"));
    QMenu *help = menuBar()->addMenu("&Help");
    help->setObjectName("Help1");
    HowTo1 = item(help, "HowTo1", "&How To");
    About1 = item(help, "About1", "About");
}

// The keys are read back from the actions, so a key changed in buildMenu is changed here too. An
// action given its first shortcut there has to be added to this list.
QList<QKeySequence> TLSheet::menuKeys() const
{
    QList<QKeySequence> keys;
    for (QAction *a : {Load1, Save1, SaveAs1, Copy1, Cut1, Paste1})
        keys << a->shortcut();
    return keys;
}

void TLSheet::bindEvents()
{
    bindHandler(new ActivationWatch(this), &ActivationWatch::activated, this, &TLSheet::FormActivate);
    bindHandler(BitBtn1, &QPushButton::clicked, this, &TLSheet::RegisterClick);
    bindHandler(HowTo1, &QAction::triggered, this, &TLSheet::HowTo1Click);
    bindHandler(Cabut, &QPushButton::clicked, this, &TLSheet::CabutClick);
    bindHandler(Exit1, &QAction::triggered, this, &TLSheet::CabutClick);
    bindHandler(About1, &QAction::triggered, this, &TLSheet::About1Click);
    bindHandler(New1, &QAction::triggered, this, &TLSheet::New1Click);
    bindHandler(Load1, &QAction::triggered, this, &TLSheet::Load1Click);
    bindHandler(Save1, &QAction::triggered, this, &TLSheet::Save1Click);
    bindHandler(SaveAs1, &QAction::triggered, this, &TLSheet::SaveAs1Click);
    // A direct call within the emit: the title box already holds the new titles when load() goes
    // on to any message about them.
    connect(m_catalogue, &CatalogueCommands::loaded, this, &TLSheet::catalogueLoaded);
    bindHandler(Judul, &QComboBox::activated, this, &TLSheet::JudulClick);
    bindHandler(BitBtn2, &QPushButton::clicked, this, &TLSheet::ShowClick);
    bindHandler(Gulung, &QToolButton::clicked, this, &TLSheet::GulungClick);
    bindHandler(PauseButton, &QToolButton::clicked, this, &TLSheet::PauseButtonClick);
    bindHandler(Timer1, &QTimer::timeout, this, &TLSheet::Timer1Timer);
    bindHandler(SavePad, &QPushButton::clicked, this, &TLSheet::SavePadClick);
    bindHandler(Copy1, &QAction::triggered, this, &TLSheet::Copy1Click);
    bindHandler(Cut1, &QAction::triggered, this, &TLSheet::Cut1Click);
    bindHandler(Paste1, &QAction::triggered, this, &TLSheet::Paste1Click);
}

QFileDialog *TLSheet::OpenDialog1()
{
    return m_catalogue->openDialog();
}

QFileDialog *TLSheet::SaveDialog1()
{
    return m_catalogue->saveDialog();
}

void TLSheet::FormCreate()
{
    TitleChosen = false;
    Saved = true;
}

void TLSheet::FormActivate()
{
    copyTitles();
}

// Row n of the box must stay record n of the store, because JudulClick uses the row number as the
// record's index. Filling the box does not set off JudulClick: Qt sends activated only for a
// choice by the user.
void TLSheet::copyTitles()
{
    Judul->clear();
    for (const std::string &title : RegSheet->store().Titles())
        Judul->addItem(fromBytes(title));
    // Qt makes the first item added to an empty box the current one, so this has to come after the
    // loop.
    Judul->setCurrentIndex(-1); // a fresh copy shows no title
}

void TLSheet::New1Click()
{
    Judul->clear();
    // Row numbers mean nothing once the records are gone; -1 stands for no title.
    m_shownTitle = m_triedTitle = -1;
    m_shownLyricFile.clear();
    Label2->setText("File");
    Label2->adjustSize();
    Gulung->setEnabled(false);
    PauseButton->setEnabled(false);
    SavePad->setEnabled(false);
    LyricPad->setText(QString());
    // Emptying the pad is not an edit to be saved.
    LyricPad->document()->setModified(false);
    m_lyricFileName.clear();
    LyricPad->resize(ScrollBox1->contentsRect().size()); // fills the box again
    m_catalogue->clear();
}

void TLSheet::Load1Click()
{
    m_catalogue->chooseAndLoad();
}

void TLSheet::loadCatalogue(const std::string &fileName)
{
    m_catalogue->load(fileName);
}

void TLSheet::catalogueLoaded()
{
    // The old row numbers would now point at other records, so they are dropped before the titles
    // are copied.
    m_shownTitle = m_triedTitle = -1;
    copyTitles();
}

bool TLSheet::Save1Click()
{
    return m_catalogue->save();
}

bool TLSheet::SaveAs1Click()
{
    return m_catalogue->saveAs();
}

QByteArray TLSheet::catalogueFile() const
{
    return QByteArray::fromStdString(m_catalogue->file());
}

// Takes the frame's share off the outer size: a frame adding 8 by 30 pixels leaves a client area
// of 395 x 300. Before the window is shown the frame counts as nothing and the client gets the
// full 403 x 330, which is why the resize and move events call this again.
void TLSheet::FormResize()
{
    // The frame is the window manager's; the outer size stays 403 x 330 whatever it draws.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize client(OuterWidth - frame.width(), OuterHeight - frame.height());
    // setFixedSize can itself cause a resize event, which comes back here; setting only a changed
    // size ends that circle.
    if (minimumSize() != client || maximumSize() != client)
        setFixedSize(client);
}

void TLSheet::RegisterClick()
{
    // show() does nothing for a sheet that is already open, so raise() and activateWindow() bring
    // it forward from behind other windows.
    RegSheet->placeBeside(this);
    RegSheet->show();
    RegSheet->raise();
    RegSheet->activateWindow();
}

void TLSheet::HowTo1Click()
{
    Application::setHelpFile("versidra.hlp");
    if (!Help) {
        Help = new HelpViewer(this);
        OtherProgram::mark(Help); // it stands for a separate help program
    }
    Help->showContents(Application::helpFile());
}

void TLSheet::About1Click()
{
    Application::aboutBox()->exec();
}

// Only records the pick and names its file; the pad keeps its text until Show.
void TLSheet::JudulClick()
{
    // A row has to fit in one byte: rows 0 to 254 of a full catalogue of 255 records do. A user's
    // choice always has a row, so the -1 for no row does not arise here.
    TitleIndex = std::uint8_t(Judul->currentIndex());
    const std::string prefix = "File: ";
    const std::string label = Text::cutBytes(prefix + RegSheet->store().RecordAt(TitleIndex).FileName);
    // The prefix is counted in the cut but then split off again, so that only the file name is
    // isolated from the text around it.
    Label2->setText(fromBytes(prefix) + isolated(fromBytes(label.substr(prefix.size()))));
    Label2->adjustSize();
    TitleChosen = true;
}

// One pick allows one Show: the pick is used up even when the file cannot be opened, and a second
// Show returns false until a title is picked again.
bool TLSheet::ShowClick()
{
    if (!TitleChosen)
        return false;
    Gulung->setEnabled(true);
    PauseButton->setEnabled(false);
    // A roll still running would go on moving the new lyric, so the timer and Scrolling are reset
    // before the file is read.
    Timer1->stop();
    SavePad->setEnabled(true);
    TitleChosen = false;
    Scrolling = false;
    ScrollBox1->toTop();
    // Set before the read, so it names this title even if the read fails; m_shownTitle changes
    // only on success.
    m_triedTitle = TitleIndex;
    try {
        const std::string name = lyricFileName(RegSheet->store().RecordAt(TitleIndex).FileName);
        UnfinishedSave::offer(name);
        // Read in full before the pad is touched: if the file cannot be opened, the old text and
        // its file name stay. Only CannotOpen is answered here; other errors pass on to the
        // caller.
        const std::string text = LyricFile::read(name);
        LyricPad->setBytes(text);
        LyricPad->document()->setModified(false);
        m_lyricFileName = QFileInfo(QFile::decodeName(QByteArray::fromStdString(name))).absoluteFilePath();
        // No longer filling the box: the pad is as high as its text, in whole ints so that
        // long texts still roll to the end.
        LyricPad->resize(LyricPad->width(), LyricText::lineCount(text) * LyricPadEdit::LineHeight);
        m_shownTitle = TitleIndex;
        // The same file is kept twice: as text for the save dialog to start at, and here as bytes,
        // which also hold names that are not valid text.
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
    return FileName::fromFolder(recorded, m_catalogue->file().empty() ? m_startFolder : FileName::folderOf(m_catalogue->file()));
}

// Roll during a roll starts again from the top without restarting the timer, so the tick under way
// keeps its time.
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
    // The test is for equality, so it relies on the bar's maximum being this same value. For a pad
    // 1000 pixels high the end is 833: from 832 a step of 2 asks for 834, and setValue holds it at
    // the maximum.
    if (position->value() == LyricPad->height() - kViewHeightWithBars) {
        Timer1->stop();
        SavePad->setEnabled(true);
    } else {
        position->setValue(position->value() + Speed->value());
    }
}

// Goes by Scrolling, not by the timer, so code that starts or pauses a roll has to keep the two in
// step. Resuming goes on from the present position, where Roll goes back to the top.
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
    // The catalogue's Save As uses the same dialog, so caption and suffix are set again at each
    // use.
    SaveDialog1()->setWindowTitle("Save lyric on Lyric Pad");
    FileDialog::useLyricSuffix(SaveDialog1()); // a lyric saved as .ldb would open as a catalogue
    // Never the catalogue's name, which Enter would write the lyric over; with no
    // lyric shown, the folder of the last save and no name.
    const QString lastSaved = m_catalogue->lastSaveName();
    // With /a/x.txt shown the dialog starts at that file; with none shown but /b/list.ldb saved
    // last, it starts in /b/; with neither, it gets no starting name.
    const QString startAt = !m_lyricFileName.isEmpty() ? m_lyricFileName
                            : lastSaved.isEmpty()      ? QString()
                                                       : QFileInfo(lastSaved).absolutePath() + "/";
    const std::optional<QString> chosen = FileDialog::run(SaveDialog1(), startAt);
    if (!chosen)
        return false;
    const std::string name = fileNameBytes(*chosen);
    // Both names are kept before the write, so that after a failed write the next try starts at
    // the same name.
    m_lyricFileName = *chosen;
    m_catalogue->setLastSaveName(*chosen);
    FileWrite::replace(name, LyricPad->bytes());
    // Reached only when the write raised no error; otherwise the pad stays modified and is offered
    // for saving again.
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

// Asks about the pad first, then either confirms the exit or, with unsaved records, offers to save
// them; the save question takes the place of the confirmation.
void TLSheet::CabutClick()
{
    if (!offerToSavePad())
        return;
    if (Saved) {
        if (MessageBox::show(MessageBox::Kind::Confirmation, "Are you so sure?", MessageBox::Buttons::YesNo)
            == MessageBox::Result::No)
            return;
    } else if (!offerToSave(MessageBox::Buttons::YesNo)) {
        return; // a save that did not happen (or failed) keeps the program open
    }
    if (Help)
        Help->quit();
    // Must be set before close(), which runs closeEvent at once; without it the user would be
    // asked the same questions twice.
    m_exiting = true;
    close();
}

bool TLSheet::offerToSave(MessageBox::Buttons buttons)
{
    const MessageBox::Result answer = MessageBox::show(MessageBox::Kind::Warning, "Save your lyric database?", buttons);
    // The user asked to save: a save that did not happen ends what asked.
    if (answer == MessageBox::Result::Yes)
        return Save1Click();
    // Exit's box has no Cancel: closing it goes on as No does.
    return !(buttons == MessageBox::Buttons::YesNoCancel && answer == MessageBox::Result::Cancel);
}

bool TLSheet::offerToSavePad()
{
    if (!LyricPad->document()->isModified())
        return true;
    switch (MessageBox::show(MessageBox::Kind::Warning, "Save your lyric on Lyric Pad?", MessageBox::Buttons::YesNoCancel)) {
    case MessageBox::Result::Yes:
        return SavePadClick();
    case MessageBox::Result::No:
        return true;
    // Cancel, and any other answer that is neither Yes nor No, keeps the edits and calls off the
    // close.
    default:
        return false;
    }
}

void TLSheet::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TLSheet::moveEvent(QMoveEvent *event)
{
    // The frame's size is known only once the window manager has drawn it.
    QMainWindow::moveEvent(event);
    FormResize();
}

void TLSheet::closeEvent(QCloseEvent *event)
{
    // Closed by its frame with unsaved changes, the window offers to save first, the
    // pad's edits and then the catalogue, and Cancel calls the close off; so does a
    // save that fails or does not happen. Closing ends the program.
    bool goOn = true;
    // An error raised while saving makes runHandler return false, which keeps the window open. The
    // catalogue is not asked about once the pad's question was called off.
    if (!m_exiting && !runHandler([this, &goOn] {
            goOn = offerToSavePad() && (Saved || offerToSave(MessageBox::Buttons::YesNoCancel));
        }))
        goOn = false;
    if (!goOn) {
        event->ignore();
        return;
    }
    event->accept();
    // Asked for outright, since other windows such as the registration sheet may still be open and
    // would keep the program running.
    QCoreApplication::quit();
}

// The stage: made when first asked for, never at start-up unless the command line asks for it.
StageWindow *TLSheet::stage()
{
    if (!m_stage) {
        m_stage = new StageWindow(new MainWindowPad(this), Stage::Settings::load());
        // The band is handed over only here, so setStageBand has to be called before the stage is
        // first asked for.
        m_stage->setBand(m_stageBand);
    }
    return m_stage;
}

void TLSheet::toggleStage()
{
    // Tests the pointer first, so that asking whether the stage is open does not build it.
    if (m_stage && m_stage->isVisible())
        m_stage->close();
    else
        stage()->open();
}

// One action is added to both windows, and its default context makes F11 work in whichever of them
// is active. To be called once: a second action with the same key in this window would make F11
// ambiguous, and Qt then triggers neither.
void TLSheet::installStageKey(QWidget *otherWindow)
{
    auto *key = new QAction(this);
    key->setObjectName("StageKey");
    key->setShortcut(Qt::Key_F11);
    addAction(key);
    otherWindow->addAction(key);
    bindHandler(key, &QAction::triggered, this, &TLSheet::toggleStage);
}
