#pragma once
// The registration sheet's file browser: a drive box over the mounted file
// systems, a folder list of the path to the current folder and the folders
// beneath it, and a list of that folder's ordinary files.
#include "sheet/drivebox.h"
#include "sheet/filelist.h"
#include "sheet/folderlist.h"

// Links the three: a chosen drive shows the folder last opened on it, an
// opened folder fills the file list, becomes the program's current folder and
// shows its drive. A folder that cannot be entered is the error "Cannot open
// folder %s", and the browser and the current folder stay as they were.
void linkFileBrowser(DriveBox *drives, FolderList *folders, FileList *files);
