#pragma once
// Printing a picture over as many pages as it needs, down each column first. Each page is
// drawn at screen resolution into an 8-bit band buffer whose pixels are colour indices; the
// inked part of each band goes to the printer scaled by the ratio of the two resolutions.

#include <cstdint>

#include "store/block_store.h"

namespace korvel {

// One print job of a picture: its size, the page's (the printable page), and the grid of
// pages it is cut into.
struct PageGridRecord {
  BlockId picture = kNoBlock;
  int32_t pictureWidth = 0;
  int32_t pictureHeight = 0;
  int32_t pageWidth = 0;
  int32_t pageHeight = 0;
  int16_t columns = 0;
  int16_t rows = 0;
  int32_t pageCount = 0;
};

using PageRoutine = void (*)(const PageGridRecord& record);

// The picture over its pages; false, nothing printed, for a block that is no drawable picture
// or a job that did not print.
bool PrintWindowPages(BlockId picture);
// The print dialog, the printer's check, then every page in bands; true when it printed. A
// cancel posts nothing; a printer that cannot show bitmaps says so and prints nothing.
bool PrintJob(int32_t pageCount, const PageGridRecord& record, PageRoutine routine);
// The page routine of a picture: the whole picture, placed for the current page.
void DrawPictureForPage(const PageGridRecord& record);
// The page being drawn, from 0.
int32_t CurrentPrintPage();

// File > Page Setup... and File > Print...: the current window's picture; nothing without a
// window in front.
void PageSetup();
void PrintCurrentWindow();

void ResetPrintingState();

}  // namespace korvel
