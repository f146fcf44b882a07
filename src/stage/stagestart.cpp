// TLSheet's stage: made when first asked for, never at start-up unless the
// command line asks for it.
#include "stage/stagestart.h"

#include "handler.h"
#include "lyricpad.h"
#include "stage/stagescreen.h"
#include "stage/stagewindow.h"

#include "core/text.h"

#include <QAction>

#include <cstdio>
#include <cstdlib>

namespace {
Stage::StartRequest g_request;
}

StageWindow *TLSheet::stage()
{
    if (!m_stage)
        m_stage = new StageWindow(this, Stage::Settings::load());
    return m_stage;
}

void TLSheet::toggleStage()
{
    if (m_stage && m_stage->isVisible())
        m_stage->close();
    else
        stage()->open();
}

TLSheet::~TLSheet()
{
    delete m_stage; // before the pad it follows
}

namespace Stage {

void setStartRequest(const StartRequest &request)
{
    g_request = request;
}

void checkStartRequest()
{
    if (g_request.open && !g_request.screen.isEmpty() && !screenNamed(g_request.screen)) {
        std::fprintf(stderr, "versidra: there is no screen %s; the screens are: %s\n",
                     Text::escaped(g_request.screen.toStdString()).c_str(), Text::escaped(screenList().toStdString()).c_str());
        std::exit(2);
    }
}

void openAtStart(TLSheet *sheet)
{
    if (!g_request.open && !g_request.mirrorGiven)
        return;
    Settings settings = Settings::load();
    if (g_request.mirrorGiven)
        settings.mirror = g_request.mirror;
    if (!g_request.screen.isEmpty())
        settings.screen = screenNamed(g_request.screen)->name();
    settings.save();
    if (g_request.open)
        sheet->stage()->open(settings.screen);
}

void installKey(TLSheet *sheet, QWidget *otherWindow)
{
    auto *key = new QAction(sheet);
    key->setObjectName("StageKey");
    key->setShortcut(Qt::Key_F11);
    sheet->addAction(key);
    otherWindow->addAction(key);
    bindHandler(key, &QAction::triggered, sheet, &TLSheet::toggleStage);
}

} // namespace Stage
