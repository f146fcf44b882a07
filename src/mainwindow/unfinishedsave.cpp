#include "mainwindow/unfinishedsave.h"

#include "widgets/messagebox.h"
#include "widgets/displaytext.h"

#include "core/filewrite.h"
#include "core/keptcopies.h"

#include <algorithm>
#include <set>

namespace UnfinishedSave {

namespace {

std::set<std::string> g_declined; // the copies answered No in this run, by id

void ask(const FileWrite::KeptCopies::Copy &copy)
{
    const QString question =
        "A save of " + isolated(fromBytes(copy.file)) + " did not finish. Put the file back as it was before?";
    if (MessageBox::show(MessageBox::Kind::Confirmation, question, MessageBox::Buttons::YesNo)
        == MessageBox::Result::Yes)
        FileWrite::putBack(copy);
    else
        g_declined.insert(copy.id);
}

} // namespace

void offer(const std::string &fileName)
{
    if (const std::optional<FileWrite::KeptCopies::Copy> copy = FileWrite::KeptCopies::find(fileName))
        ask(*copy);
}

void offerAll()
{
    // Listed again after each answer: putting one back also removes the
    // later copies of the same file.
    std::set<std::string> asked;
    for (;;) {
        const std::vector<FileWrite::KeptCopies::Copy> copies = FileWrite::KeptCopies::all();
        const auto next = std::find_if(copies.begin(), copies.end(), [&](const FileWrite::KeptCopies::Copy &copy) {
            return g_declined.count(copy.id) == 0 && asked.count(copy.id) == 0;
        });
        if (next == copies.end())
            return;
        asked.insert(next->id);
        ask(*next);
    }
}

} // namespace UnfinishedSave
