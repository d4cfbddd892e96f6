// The client surface on the screen. The damage is drawn at once from cairo views that point
// into the surface's own pixels (the surface's 0x00RRGGBB is cairo's RGB24), one view per
// damaged rectangle at its first pixel with the surface's stride: nothing is copied on our
// side. On X11 the views are drawn straight onto the client area's window; a draw frame would
// first draw them into a new pixmap of the area and copy that to the window, which costs the
// server two more copies of the frame (measured: about three times as long). Wayland shows
// only what a frame commits, so there the damage is drawn inside one. GTK's own redraws
// (exposures, resizes) are served from the same surface.

#include <algorithm>

#include "os/client_surface.h"
#include "os/gtk/gtk_backend.h"
#include "os/gtk/gtk_x11.h"
#include "os/surface_damage.h"

namespace korvel::os {

namespace {

// A cairo image over part of the surface; the caller destroys it.
cairo_surface_t* ViewOf(Surface& surface, const SurfaceRect& rect) {
  auto* first = reinterpret_cast<unsigned char*>(
      &surface.pixels[static_cast<size_t>(rect.top) * static_cast<size_t>(surface.width) +
                      static_cast<size_t>(rect.left)]);
  return cairo_image_surface_create_for_data(first, CAIRO_FORMAT_RGB24, rect.right - rect.left,
                                             rect.bottom - rect.top,
                                             surface.width * static_cast<int>(sizeof(uint32_t)));
}

void DrawDamage(cairo_t* cr, Surface& surface, const DamageList& damage, int originX,
                int originY) {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (const SurfaceRect& rect : damage.rects) {
    cairo_surface_t* view = ViewOf(surface, rect);
    cairo_set_source_surface(cr, view, originX + rect.left, originY + rect.top);
    cairo_rectangle(cr, originX + rect.left, originY + rect.top, rect.right - rect.left,
                    rect.bottom - rect.top);
    cairo_fill(cr);
    cairo_surface_destroy(view);
  }
}

}  // namespace

void GtkBackend::PresentClientSurface() {
  if (SurfaceDamage().rects.empty()) return;
  DamageList damage = TakeSurfaceDamage();
  // An unmapped window shows nothing; its exposure will draw from the surface.
  if (area_ == nullptr || !gtk_widget_get_mapped(area_)) return;
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkWindow* areaWindow = gtk_widget_get_window(area_);
  if (IsX11Display(display) && gtk_widget_get_has_window(area_)) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    cairo_t* cr = gdk_cairo_create(areaWindow);
    G_GNUC_END_IGNORE_DEPRECATIONS
    DrawDamage(cr, surface_, damage, 0, 0);
    cairo_destroy(cr);
  } else {
    int originX = 0;
    int originY = 0;
    if (!ClientAreaOrigin(&originX, &originY)) return;
    GdkWindow* toplevel = gtk_widget_get_window(window_);
    cairo_region_t* region = cairo_region_create();
    for (const SurfaceRect& rect : damage.rects) {
      cairo_rectangle_int_t area{originX + rect.left, originY + rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top};
      cairo_region_union_rectangle(region, &area);
    }
    GdkDrawingContext* context = gdk_window_begin_draw_frame(toplevel, region);
    if (context != nullptr) {
      DrawDamage(gdk_drawing_context_get_cairo_context(context), surface_, damage, originX,
                 originY);
      gdk_window_end_draw_frame(toplevel, context);
    }
    cairo_region_destroy(region);
  }
  gdk_display_flush(display);
}

// The pixels a resize adds are not yet made: the program is asked to paint them, and until it
// has they show the stock grey.
void GtkBackend::OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  Surface& surface = backend->surface_;
  if (allocation->width == surface.width && allocation->height == surface.height) return;
  std::vector<EventRect> added =
      ResizeClientSurface(surface, allocation->width, allocation->height);
  Event size;
  size.kind = EventKind::Size;
  size.sizeType = backend->CurrentSizeType();
  size.width = static_cast<int16_t>(std::min(surface.width, 32767));
  size.height = static_cast<int16_t>(std::min(surface.height, 32767));
  backend->QueueEvent(size);
  for (const EventRect& area : added) {
    Event paint;
    paint.kind = EventKind::Paint;
    paint.area = area;
    backend->QueueEvent(paint);
  }
}

gboolean GtkBackend::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  Surface& surface = backend->surface_;
  if (surface.width <= 0 || surface.height <= 0) return TRUE;
  cairo_surface_t* view = ViewOf(surface, SurfaceRect{0, 0, surface.height, surface.width});
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, view, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(view);
  return TRUE;
}

}  // namespace korvel::os
