#pragma once
// What File > Import reads into the document besides a datafile, from the current request:
// a text file, for the text import dialog, and an interchange file.

namespace korvel {

// The whole file, its bytes mapped from the Windows code page to Mac Roman, to the text
// import dialog with the file's title. A file of 2 GiB or more posts out of memory.
void ReadFileAsText();
// The interchange import of the file.
void ReadFileAsInterchange();

}  // namespace korvel
