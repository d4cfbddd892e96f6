#pragma once
// Turning a fresh object into a window object: CreateObjectWindow, kept with the folders
// that file window objects (desktop/folder_windows.h).

#include "desktop/folder_windows.h"
