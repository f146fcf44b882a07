#pragma once
// The main window: title box, lyric pad in its scroll box, the viewer's
// buttons, the roll speed and the main menu.
#include <QMainWindow>

#include <cstdint>

class QAction;
class QFileDialog;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class ActivationWatch;
class HelpViewer;
class LyricPadEdit;
class ScrollBox;
class SpeedSpinBox;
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
    // The two file dialogs, made when first used: they are slow to build.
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
    void Save1Click();
    void SaveAs1Click();
    void JudulClick();
    void ShowClick();
    void GulungClick();
    void Timer1Timer();
    void PauseButtonClick();
    void SavePadClick();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void CabutClick();

    // Load's work once a name is chosen: reads the whole file, then puts its
    // records in place of the catalogue and makes it the current catalogue file.
    void loadCatalogue(const QString &fileName);
    // The current catalogue file: the name last loaded.
    QString catalogueFile() const { return m_openFileName; }

    // The stage, made on the first call; F11 opens it and closes it again.
    StageWindow *stage();
    void toggleStage();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    void bindEvents();
    void copyTitles();
    bool saveCatalogueAs();
    void writeCatalogue(const std::string &fileName);
    void offerToSave();

    QFileDialog *m_openDialog = nullptr;
    QFileDialog *m_saveDialog = nullptr;
    QString m_openFileName; // the open dialog's file name, also set by a load at start
    QString m_saveFileName; // the save dialog's, shared with the lyric pad's save
    bool m_exiting = false; // Exit has asked its question and closes the window
    StageWindow *m_stage = nullptr;
};
