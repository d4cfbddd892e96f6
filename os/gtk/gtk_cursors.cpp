// Cursors from the program's AND and XOR planes, as 32-bit pictures with alpha.

#include <cerrno>
#include <cstring>

#include "os/gtk/cursor_image.h"
#include "os/gtk/gtk_backend.h"

namespace korvel::os {

// Builds cursors from the two planes, keeps them under numeric handles and decides which one the
// client area shows. The handle table holds one reference to a cursor and shownCursor_ another, so
// a destroyed cursor stays on the screen until a different one is set. Setting, hiding and showing
// change the state first and then go through ApplyCursor. A cursor that cannot be made gives
// kNoCursorHandle with errno set.
CursorHandle GtkBackend::MakeCursorFromPlanes(const CursorPlanes& planes) {
  if (planes.hotH < 0 || planes.hotH >= kCursorSize || planes.hotV < 0 ||
      planes.hotV >= kCursorSize) {
    errno = EINVAL;
    return kNoCursorHandle;
  }
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCursorSize, kCursorSize);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    errno = ENOMEM;
    return kNoCursorHandle;
  }
  // Cairo needs a flush before its pixels are written directly and mark_dirty afterwards, or it
  // may use stale contents.
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const auto pixels = CursorImage(planes);
  for (int row = 0; row < kCursorSize; ++row) {
    // Rows are copied singly because the stride is cairo's choice and is counted in bytes.
    std::memcpy(data + static_cast<ptrdiff_t>(row) * stride, &pixels[static_cast<size_t>(row * kCursorSize)],
                kCursorSize * sizeof(uint32_t));
  }
  cairo_surface_mark_dirty(image);
  GdkCursor* cursor =
      gdk_cursor_new_from_surface(gdk_display_get_default(), image, planes.hotH, planes.hotV);
  cairo_surface_destroy(image);
  if (cursor == nullptr) {
    errno = EINVAL;
    return kNoCursorHandle;
  }
  CursorHandle handle = nextCursor_++;
  cursors_[handle] = cursor;
  return handle;
}

// An unknown handle changes nothing. kNoCursorHandle clears the choice, and GDK then shows the
// parent window's cursor.
bool GtkBackend::SetCursor(CursorHandle cursor) {
  GdkCursor* chosen = nullptr;
  if (cursor != kNoCursorHandle) {
    auto found = cursors_.find(cursor);
    if (found == cursors_.end()) return false;
    chosen = found->second;
    g_object_ref(chosen);
  }
  if (shownCursor_ != nullptr) g_object_unref(shownCursor_);
  shownCursor_ = chosen;
  ApplyCursor();
  return true;
}

bool GtkBackend::DestroyCursor(CursorHandle cursor) {
  auto found = cursors_.find(cursor);
  if (found == cursors_.end()) return false;
  g_object_unref(found->second);
  cursors_.erase(found);
  return true;
}

void GtkBackend::HideSystemCursor() {
  --cursorShowCount_;
  ApplyCursor();
}

void GtkBackend::ShowSystemCursor() {
  ++cursorShowCount_;
  ApplyCursor();
}

// Without a realized window this does nothing, but the choice and the count are kept for the next
// call.
void GtkBackend::ApplyCursor() {
  if (area_ == nullptr) return;
  GdkWindow* window = gtk_widget_get_window(area_);
  if (window == nullptr) return;
  gdk_window_set_cursor(window, cursorShowCount_ < 0 ? blankCursor_ : shownCursor_);
}

}  // namespace korvel::os
