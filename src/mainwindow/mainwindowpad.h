#pragma once
// The main window's lyric pad as the stage sees it.
#include "stage/stagepad.h"

class TLSheet;

class MainWindowPad : public StagePad {
public:
    // Made once the main window's own handlers are bound, so that the stage
    // hears of a tick or a button after them.
    explicit MainWindowPad(TLSheet *sheet);

    QTextDocument *document() const override;
    QScrollBar *position() const override;
    bool rolling() const override;
    int tickMilliseconds() const override;
    void roll() override;
    void pauseOrResume() override;
    void setFocusMovesView(bool moves) override;
    void setCaretMovesView(bool moves) override;
    QWidget *operatorWindow() const override;
    int titleCount() const override;
    int setPlace() const override;
    QString title(int index) const override;
    bool unsavedEdits() const override;
    bool show(int index) override;
    std::string songFile() const override;

private:
    TLSheet *m_sheet;
};
