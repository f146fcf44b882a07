#pragma once
// The stage: the lyric pad's text full screen for the performer, white on
// black, large, mirrored if need be, following the pad's view or rolling it
// at a singer's pace. Closing it only hides it. The window paints and takes the
// keys; where it stands and who moves it is StageMotion's, the text's layout
// StageLayout's, the count-in and the time StageClock's.
#include "core/setpedal.h"
#include "stage/settingskeeper.h"
#include "stage/stagelooks.h"
#include "stage/stagemarks.h"
#include "stage/stageband.h"
#include "stage/stagebandlink.h"
#include "stage/stageclock.h"
#include "stage/stagelayout.h"
#include "stage/stagemotion.h"
#include "stage/stagesettings.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QScreen;
class QTextDocument;
class QWindow;
class StagePad;
class StageSettingsWindow;

class StageWindow : public QWidget, public StageLooks {
    Q_OBJECT
public:
    // Follows the lyric pad; settings as kept, or as the command line gave them.
    StageWindow(StagePad *pad, const Stage::Settings &settings);
    ~StageWindow() override;

    // Full screen on the screen asked for (a number or a name; empty: the kept one, else
    // one the main window is not on), taking the keyboard focus.
    void open(const QString &screen = QString());

    // What the stage stands at: the 1-based file line at the reading line.
    int readingLine() const { return m_readingLine; }
    // The lines to read (a final empty line after the last line break is none).
    int lineCount() const { return m_layout.text().readLineCount(); }
    // Where the lines fall, laid out or (while the rest waits) estimated.
    const LineMap &map() const { return m_layout.map(); }
    // How many rows it has drawn into pictures: for the tests of the pictures kept.
    int rowsDrawn() const { return m_layout.text().rowsDrawn(); }
    // Where the reading line is on the (unmirrored) picture.
    int readingY() const;
    const Stage::Settings &settings() const override { return m_settings; }
    QString shownOn() const override;
    // The settings window's changes: shown at once, and kept.
    void change(const Stage::Settings &settings) override;
    // The Stage settings window, once O has opened it; null before.
    StageSettingsWindow *settingsWindow() const;
    // Counting in before the roll (C sets how long; Space starts it).
    bool countingIn() const { return m_clock.countingIn(); }
    // What the time in the corner shows now ("0:12 · 1:05 left"); empty while it is hidden.
    const QString &timeText() const { return m_clock.timeText(); }
    bool rolling() const;
    // The stage's place: pixels from the top of its text to the reading line.
    int offset() const { return m_motion.offset(); }
    // The band view the stage tells what it shows and that phones lead it from; none (the
    // default): W and I are no keys. Given once; started here when the settings keep it on.
    void setBand(StageBand *band);

signals:
    // The picture moved by pixels this frame.
    void moved(int pixels);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    double now() const { return m_motion.now(); }
    void placeOn(QScreen *screen);
    void screenRemoved(QScreen *screen);
    void screenAdded(QScreen *screen);
    // S: full screen on the next screen, which is kept.
    void nextScreen();

    // The pad's text changed: the band sees it; the stage shows it, at once or at its next opening.
    void textChanged(int position, int removed, int added);
    // The stage's size, type size or look changed: laid out again there.
    void applyGeometry(QSize size);
    void padRollStarted();
    // A line on (lines > 0) or back, by Shift+Up or Down or the wheel.
    void stepLines(double t, int lines);

    // The picture moved by d pixels at this frame: drawn again where it must be.
    void scrollBy(int d);
    void updateReadingLine();

    void toggleRoll();
    void setPace(int pace);
    void setLines(int lines);
    void stepMirror();
    // B and "." (a presenter remote's black key): the whole stage black and back; the roll pauses.
    void toggleBlack();
    // The value line shows value for milliseconds (0: the usual 1.5 s).
    void tell(const QString &value, int milliseconds = 0);
    // The next (step 1) or previous (-1) song of the set, picked and shown in the main window.
    void songStep(int step);
    // A song shown: its own pace and type size come back, when it was on the stage before.
    void songShown();
    // The pace and type size set now are the shown song's own.
    void rememberSong();
    // What comes after the song shown, in dimmer type a row below its last line.
    void drawWhatComesNext();
    void describe();

    // C: the count-in's next length, kept; T: the time shown or hidden, kept.
    void stepCountIn();
    void toggleTime();
    // The count ran out: the stage's roll, unless the pad's took the lead meanwhile.
    void countedIn();

    // O: the Stage settings window, on the operator's screen.
    void openSettings();
    // The text's look from the settings: laid out and drawn again when it changed.
    void applyLook();
    // A key that cannot act says why: a leader's phone then sees that, not that it led.
    void refuse(const QString &why, int milliseconds = 0);

    // The band view. W: started or stopped, and kept so.
    void toggleBand();
    bool startBand();
    // I: where to join, with a QR code of the address, while the value line says it.
    void showWhereToJoin();
    void forgetQr();
    QRect qrOnScreen() const;
    void ledFromPhone(StageBand::Command command);
    // The song as the band sees it, sent now.
    void sendSong();
    // The place, when the motion changed since it was last sent (or always).
    void sendPlace(bool always = false);
    QRect onScreen(const QRect &picture) const;
    QRect valueRect() const;

    StagePad *m_pad;
    QTextDocument *m_document;
    Stage::Settings m_settings;
    SettingsKeeper m_keeper; // writes m_settings once they change, never in a frame's way
    StageLayout m_layout;
    StageMotion m_motion; // where the stage stands, and who moves it
    QPointer<QScreen> m_screen;

    int m_wheelAngle = 0; // Ctrl+wheel's turn short of a whole notch
    int m_wheelLines = 0; // the wheel's turn short of a whole notch
    double m_lastLineStep = -1e9; // when Shift+Up or Down last moved a line
    int m_readingLine = 1;
    bool m_blackedOut = false; // B or "."
    SetPedal m_pedal;         // the song keys: the set's ends, and a warning of the pad's unsaved edits
    QString m_value;          // the value line's text, while it shows
    QImage m_next;            // "Next: TITLE" or "End of the set", drawn once: drawn again each frame it would cost a row's 5 ms
    QTimer m_valueTimer;
    Stage::ReadingMarks m_marks; // the pictures of the marks of the line being read
    StageClock m_clock; // the count-in and the time shown
    QPointer<StageSettingsWindow> m_settingsWindow; // made by the first O, owned by the operator's window
    bool m_refused = false; // the last key could not act, and said why

    StageBandLink m_link;
    QImage m_qr; // the band view's address, while I shows it
};
