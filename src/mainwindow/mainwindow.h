#pragma once
// The main window: title box, lyric pad in its scroll box, the viewer's
// buttons, the roll speed and the main menu, whose File commands hand over to
// the catalogue's (cataloguecommands.h).
#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>

#include "widgets/messagebox.h"

#include <cstdint>
#include <string>

class QAction;
class QFileDialog;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class ActivationWatch;
class CatalogueCommands;
class HelpViewer;
class LyricPadEdit;
class ScrollBox;
class SpeedSpinBox;
class StageBand;
class StageWindow;

class TLSheet : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int OuterWidth = 403;
    static constexpr int OuterHeight = 330;

    TLSheet();
    ~TLSheet() override;

    QLabel *Label1, *Label2;
    QComboBox *Judul;
    QPushButton *BitBtn1, *BitBtn2, *Cabut, *SavePad;
    ScrollBox *ScrollBox1;
    LyricPadEdit *LyricPad;
    SpeedSpinBox *Speed;
    QToolButton *Gulung, *PauseButton;
    QTimer *Timer1;
    // The catalogue commands' two file dialogs; the pad's save shares the save dialog.
    QFileDialog *OpenDialog1();
    QFileDialog *SaveDialog1();
    QAction *New1, *Load1, *Save1, *SaveAs1, *Exit1, *Copy1, *Cut1, *Paste1, *HowTo1, *About1;
    HelpViewer *Help = nullptr; // the help window, made at the first How To

    std::uint8_t TitleIndex = 0;
    bool Scrolling = false;
    bool TitleChosen = false;

    void FormCreate();
    void FormActivate();
    void FormResize();
    void RegisterClick();
    void HowTo1Click();
    void About1Click();
    void New1Click();
    void Load1Click();
    // Save and Save As say whether they wrote the catalogue: not when a dialog or
    // a question was called off. A failure is an error.
    bool Save1Click();
    bool SaveAs1Click();
    void JudulClick();
    // Whether the picked title's lyric is shown now (not with no pick, nor when its file cannot be opened).
    bool ShowClick();
    void GulungClick();
    void Timer1Timer();
    void PauseButtonClick();
    // Whether the pad's text was written (not when its dialog was cancelled).
    bool SavePadClick();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void CabutClick();

    // Load's work once a name is chosen (cataloguecommands.h); the name is the
    // file system's bytes (from a dialog or the command line).
    void loadCatalogue(const std::string &fileName);
    // The title whose lyric the pad shows, by its row in the title box; -1 when none
    // (nothing shown yet, or the catalogue replaced since).
    int shownTitle() const { return m_shownTitle; }
    // The title the last Show was for, shown or not (its file could not be opened); -1 when none.
    int triedTitle() const { return m_triedTitle; }
    // Its lyric file by its absolute name, as the system's bytes; empty when none.
    std::string shownLyricFile() const { return m_shownLyricFile; }
    // The current catalogue file, as its bytes: the name last loaded.
    QByteArray catalogueFile() const;

    // The stage, made on the first call; F11 opens it and closes it again.
    StageWindow *stage();
    // The band view the stage is given when it is made (the application makes it).
    void setStageBand(StageBand *band) { m_stageBand = band; }
    void toggleStage();
    // F11 also in otherWindow (the registration sheet).
    void installStageKey(QWidget *otherWindow);
    // The menu's shortcut keys, which act from every window of the program
    // (desktop/inputrouting.h).
    QList<QKeySequence> menuKeys() const;

signals:
    // Show put a title's lyric in the pad.
    void lyricShown();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    void bindEvents();
    void copyTitles();
    // A load put other records in place: no title of them is shown yet.
    void catalogueLoaded();
    // Asks whether to save the catalogue, saving on Yes; false when the user
    // called off what asked (Cancel, where the box offers it) or the save that
    // was asked for did not happen.
    bool offerToSave(MessageBox::Buttons buttons);
    // The same for the pad's edits since the last Show, New or pad save; true
    // when there are none.
    bool offerToSavePad();
    // The name a record's lyric file is opened by: a relative one taken from
    // the catalogue file's folder, or from the start folder for a catalogue
    // with no file yet, whatever folder the sheet's browser is in.
    std::string lyricFileName(const std::string &recorded) const;

    CatalogueCommands *m_catalogue;
    const std::string m_startFolder; // the current folder at start, as bytes
    QString m_lyricFileName; // where the pad's save starts: the file shown or last saved; empty with none
    int m_shownTitle = -1;
    int m_triedTitle = -1;
    std::string m_shownLyricFile;
    bool m_exiting = false; // Exit has asked its question and closes the window
    StageWindow *m_stage = nullptr;
    StageBand *m_stageBand = nullptr;
};

// The main window, made at start-up (app/application.cpp) and kept until the end.
extern TLSheet *LSheet;
