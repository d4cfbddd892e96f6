// The clipboard through GTK's text and image targets, and another program's own targets read
// as bytes. The text the program puts is served from a copy while the program owns the
// clipboard, an image by GTK in each image type it knows (image/png among them); another
// program taking it, or changing what it holds, reaches the program as a ClipboardChanged
// event. Line ends outside are LF.

#include <algorithm>
#include <cerrno>
#include <string>

#include "os/gtk/gtk_backend.h"
#include "os/gtk/gtk_text.h"

namespace korvel::os {

namespace {

// CR LF and a lone CR become LF.
std::string WithLfLineEnds(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      result.push_back(text[i]);
    } else {
      result.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return result;
}

}  // namespace

bool GtkBackend::PutClipboardText(const std::string& text) {
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  gtk_target_list_unref(list);
  // Replacing its own text is no change of owner.
  replacingClipboard_ = true;
  bool taken = gtk_clipboard_set_with_data(clipboard_, targets, static_cast<guint>(count),
                                           GetClipboardText, ClearClipboardText, this) == TRUE;
  replacingClipboard_ = false;
  gtk_target_table_free(targets, count);
  if (!taken) {
    errno = EBUSY;
    return false;
  }
  clipboardText_ = WithLfLineEnds(ValidUtf8(text));
  clipboardImage_.reset();
  ownsClipboard_ = true;
  return true;
}

std::optional<std::string> GtkBackend::ClipboardText() {
  if (ownsClipboard_) {
    if (clipboardImage_) return std::nullopt;
    return clipboardText_;
  }
  // The owner is asked, and answers through the loop, which runs meanwhile.
  gchar* text = gtk_clipboard_wait_for_text(clipboard_);
  if (text == nullptr) return std::nullopt;
  std::string result = WithLfLineEnds(text);
  g_free(text);
  return result;
}

bool GtkBackend::OwnsClipboard() { return ownsClipboard_; }

bool GtkBackend::PutClipboardImage(int32_t width, int32_t height, std::span<const uint32_t> rgb) {
  const size_t pixels = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  if (width <= 0 || height <= 0 || rgb.size() < pixels) {
    errno = EINVAL;
    return false;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  if (pixbuf == nullptr) {
    errno = ENOMEM;
    return false;
  }
  ClipboardImageData image{width, height, std::vector<uint8_t>(pixels * 4)};
  guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int32_t v = 0; v < height; ++v) {
    for (int32_t h = 0; h < width; ++h) {
      const uint32_t colour = rgb[static_cast<size_t>(v) * static_cast<size_t>(width) + static_cast<size_t>(h)];
      guchar* pixel = rows + static_cast<ptrdiff_t>(v) * stride + 3 * h;
      pixel[0] = static_cast<guchar>(colour >> 16);
      pixel[1] = static_cast<guchar>(colour >> 8);
      pixel[2] = static_cast<guchar>(colour);
      uint8_t* kept = image.rgba.data() + 4 * (static_cast<size_t>(v) * static_cast<size_t>(width) + static_cast<size_t>(h));
      kept[0] = pixel[0];
      kept[1] = pixel[1];
      kept[2] = pixel[2];
      kept[3] = 255;
    }
  }
  // Replacing its own content is no change of owner.
  replacingClipboard_ = true;
  gtk_clipboard_set_image(clipboard_, pixbuf);
  replacingClipboard_ = false;
  g_object_unref(pixbuf);
  clipboardText_.clear();
  clipboardImage_ = std::move(image);
  ownsClipboard_ = true;
  return true;
}

std::optional<ClipboardImageData> GtkBackend::ClipboardImage() {
  if (ownsClipboard_) return clipboardImage_;
  GdkPixbuf* pixbuf = gtk_clipboard_wait_for_image(clipboard_);
  if (pixbuf == nullptr) return std::nullopt;
  ClipboardImageData image;
  image.width = gdk_pixbuf_get_width(pixbuf);
  image.height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) == TRUE;
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      channels < (alpha ? 4 : 3) || image.width <= 0 || image.height <= 0) {
    g_object_unref(pixbuf);
    return std::nullopt;
  }
  const guchar* rows = gdk_pixbuf_read_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  for (int32_t v = 0; v < image.height; ++v) {
    for (int32_t h = 0; h < image.width; ++h) {
      const guchar* pixel = rows + static_cast<ptrdiff_t>(v) * stride + channels * h;
      uint8_t* to = image.rgba.data() + 4 * (static_cast<size_t>(v) * static_cast<size_t>(image.width) + static_cast<size_t>(h));
      to[0] = pixel[0];
      to[1] = pixel[1];
      to[2] = pixel[2];
      to[3] = alpha ? pixel[3] : 255;
    }
  }
  g_object_unref(pixbuf);
  return image;
}

std::optional<std::string> GtkBackend::ClipboardTargetData(const std::string& target) {
  // The program only ever reads another program's own formats.
  if (ownsClipboard_) return std::nullopt;
  GtkSelectionData* data =
      gtk_clipboard_wait_for_contents(clipboard_, gdk_atom_intern(target.c_str(), FALSE));
  if (data == nullptr) return std::nullopt;
  const gint length = gtk_selection_data_get_length(data);
  std::optional<std::string> bytes;
  if (length >= 0) {
    const guchar* start = gtk_selection_data_get_data(data);
    bytes.emplace(reinterpret_cast<const char*>(start), static_cast<size_t>(length));
  }
  gtk_selection_data_free(data);
  return bytes;
}

ClipboardOffer GtkBackend::ClipboardOffers(const std::string& target) {
  if (ownsClipboard_) return ClipboardOffer{!clipboardImage_, clipboardImage_.has_value(), false};
  GdkAtom* targets = nullptr;
  gint count = 0;
  ClipboardOffer offer;
  if (gtk_clipboard_wait_for_targets(clipboard_, &targets, &count) != TRUE) return offer;
  offer.text = gtk_targets_include_text(targets, count) == TRUE;
  offer.image = gtk_targets_include_image(targets, count, FALSE) == TRUE;
  const GdkAtom wanted = gdk_atom_intern(target.c_str(), FALSE);
  for (gint i = 0; i < count; ++i) {
    if (targets[i] == wanted) offer.target = true;
  }
  g_free(targets);
  return offer;
}

void GtkBackend::GetClipboardText(GtkClipboard*, GtkSelectionData* data, guint, gpointer self) {
  const std::string& text = static_cast<GtkBackend*>(self)->clipboardText_;
  gtk_selection_data_set_text(data, text.c_str(), static_cast<gint>(text.size()));
}

void GtkBackend::ClearClipboardText(GtkClipboard*, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  if (backend->replacingClipboard_) return;
  backend->ownsClipboard_ = false;
  backend->clipboardText_.clear();
}

// Every change of owner is reported except the program's own taking of it. The new owner is
// a window of this process exactly when the program took it; a display that does not name
// the owner leaves the program's own belief standing.
void GtkBackend::OnClipboardOwnerChange(GtkClipboard*, GdkEvent* event, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  GdkWindow* owner = event->owner_change.owner;
  bool ours = owner != nullptr ? gdk_window_get_window_type(owner) != GDK_WINDOW_FOREIGN
                               : backend->ownsClipboard_;
  if (ours) return;
  backend->ownsClipboard_ = false;
  backend->clipboardText_.clear();
  backend->clipboardImage_.reset();
  Event changed;
  changed.kind = EventKind::ClipboardChanged;
  backend->QueueEvent(changed);
}

}  // namespace korvel::os
