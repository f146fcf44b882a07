/*
 * The two catch clauses turn a VersidraError or an exhausted heap into a message box, and both
 * then fall through to the false result.
 */
#include "desktop/errorboundary.h"

#include "core/error.h"
#include "widgets/messagebox.h"
#include "widgets/displaytext.h"

bool runHandler(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const VersidraError &e) {
        MessageBox::showError(shownMessage(e));
    } catch (const std::bad_alloc &) {
        MessageBox::showError("Out of memory");
    }
    return false;
}
