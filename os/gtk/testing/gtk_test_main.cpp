// The main of the GTK tests: the process runs on a desktop of its own. Started otherwise it
// is a child that stands for another program on that desktop: with --query-file-type PATH it
// asks the desktop, afresh, what the file's type is and which program opens it; with
// --query-icons PATH, which icon files the hicolor theme shows for them at each size; with
// --clipboard-get it prints the clipboard's text, in hexadecimal on one line; with
// --clipboard-put TEXT it takes the clipboard with the text, says "ready", and serves it until
// another program takes it or a bound passes; with --clipboard-put-image it serves the test
// image (3 by 2, with alpha) the same way, and with --clipboard-put-data TARGET HEX the bytes
// under that target alone; with --clipboard-get-image it prints the clipboard's image as its
// width, its height and its RGBA bytes in hexadecimal, on one line.

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os/file_types.h"
#include "os/gtk/testing/private_desktop.h"
#include "testing/palettes_program_scenario.h"

namespace {

int QueryFileType(const char* path) {
  gboolean uncertain = FALSE;
  gchar* type = g_content_type_guess(path, nullptr, 0, &uncertain);
  GAppInfo* application = type != nullptr ? g_app_info_get_default_for_type(type, FALSE) : nullptr;
  std::printf("%s\n%s\n", type != nullptr ? type : "",
              application != nullptr ? g_app_info_get_id(application) : "");
  if (application != nullptr) g_object_unref(application);
  g_free(type);
  return 0;
}

const char* IconFile(GtkIconTheme* theme, GIcon* icon, int size, GtkIconInfo** info) {
  *info = icon != nullptr ? gtk_icon_theme_lookup_by_gicon(theme, icon, size,
                                                           static_cast<GtkIconLookupFlags>(0))
                          : nullptr;
  const char* file = *info != nullptr ? gtk_icon_info_get_filename(*info) : nullptr;
  return file != nullptr ? file : "-";
}

// One line per size of the theme: the size, the file shown for the file's type and the file
// shown for the program that opens it ("-" for none), as the hicolor theme shows them: the
// theme programs install their icons into and every other theme falls back to. (GTK asks a
// theme for every name of a type before it falls back, so a theme with a generic document
// icon of its own shows that one.)
int QueryIcons(const char* path) {
  if (!gtk_init_check(nullptr, nullptr)) return 2;
  gboolean uncertain = FALSE;
  gchar* type = g_content_type_guess(path, nullptr, 0, &uncertain);
  GIcon* typeIcon = type != nullptr ? g_content_type_get_icon(type) : nullptr;
  GAppInfo* application = type != nullptr ? g_app_info_get_default_for_type(type, FALSE) : nullptr;
  GIcon* programIcon = application != nullptr ? g_app_info_get_icon(application) : nullptr;
  GtkIconTheme* theme = gtk_icon_theme_new();
  gtk_icon_theme_set_custom_theme(theme, "hicolor");
  for (int size : korvel::os::kIconThemeSizes) {
    GtkIconInfo* typeInfo = nullptr;
    GtkIconInfo* programInfo = nullptr;
    std::printf("%d %s %s\n", size, IconFile(theme, typeIcon, size, &typeInfo),
                IconFile(theme, programIcon, size, &programInfo));
    if (typeInfo != nullptr) g_object_unref(typeInfo);
    if (programInfo != nullptr) g_object_unref(programInfo);
  }
  g_object_unref(theme);
  if (application != nullptr) g_object_unref(application);
  if (typeIcon != nullptr) g_object_unref(typeIcon);
  g_free(type);
  return 0;
}

int GetClipboard() {
  if (!gtk_init_check(nullptr, nullptr)) return 2;
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  for (const char* at = text != nullptr ? text : ""; *at != '\0'; ++at) {
    std::printf("%02x", static_cast<unsigned>(static_cast<unsigned char>(*at)));
  }
  std::printf("\n");
  g_free(text);
  return text != nullptr ? 0 : 1;
}

constexpr guint kServeSeconds = 30;

void OnOwnerChange(GtkClipboard*, GdkEvent* event, gpointer loop) {
  GdkWindow* owner = event->owner_change.owner;
  if (owner == nullptr || gdk_window_get_window_type(owner) == GDK_WINDOW_FOREIGN) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
  }
}

// Serves what offer put on the clipboard until another program takes it or a bound passes.
template <typename Offer>
int ServeClipboard(Offer offer) {
  if (!gtk_init_check(nullptr, nullptr)) return 2;
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  offer(clipboard);
  gdk_display_sync(gdk_display_get_default());
  g_signal_connect(clipboard, "owner-change", G_CALLBACK(OnOwnerChange), loop);
  g_timeout_add_seconds(
      kServeSeconds,
      [](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
      },
      loop);
  std::printf("ready\n");
  std::fflush(stdout);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}

int PutClipboard(const char* text) {
  return ServeClipboard([text](GtkClipboard* clipboard) { gtk_clipboard_set_text(clipboard, text, -1); });
}

// The test image, which the headless twins offer as another program's too.
int PutClipboardImage() {
  return ServeClipboard([](GtkClipboard* clipboard) {
    using korvel::kOtherProgramsImage;
    using korvel::kOtherProgramsImageHeight;
    using korvel::kOtherProgramsImageWidth;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
        kOtherProgramsImage, GDK_COLORSPACE_RGB, TRUE, 8, kOtherProgramsImageWidth,
        kOtherProgramsImageHeight, 4 * kOtherProgramsImageWidth, nullptr, nullptr);
    gtk_clipboard_set_image(clipboard, pixbuf);
    g_object_unref(pixbuf);
  });
}

std::string bytesServed;
std::string FromHex(const char* hex) {
  std::string bytes;
  for (size_t i = 0; hex[i] != '\0' && hex[i + 1] != '\0'; i += 2) {
    const char pair[3] = {hex[i], hex[i + 1], '\0'};
    bytes.push_back(static_cast<char>(std::strtol(pair, nullptr, 16)));
  }
  return bytes;
}

void GiveBytes(GtkClipboard*, GtkSelectionData* data, guint, gpointer target) {
  gtk_selection_data_set(data, gdk_atom_intern(static_cast<const char*>(target), FALSE), 8,
                         reinterpret_cast<const guchar*>(bytesServed.data()),
                         static_cast<gint>(bytesServed.size()));
}

int PutClipboardData(const char* target, const char* hex) {
  bytesServed = FromHex(hex);
  return ServeClipboard([target](GtkClipboard* clipboard) {
    GtkTargetEntry entry{const_cast<gchar*>(target), 0, 0};
    gtk_clipboard_set_with_data(clipboard, &entry, 1, GiveBytes, nullptr,
                                const_cast<char*>(target));
  });
}

int GetClipboardImage() {
  if (!gtk_init_check(nullptr, nullptr)) return 2;
  GdkPixbuf* pixbuf = gtk_clipboard_wait_for_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (pixbuf == nullptr) {
    std::printf("none\n");
    return 1;
  }
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* rows = gdk_pixbuf_read_pixels(pixbuf);
  std::printf("%d %d ", width, height);
  for (int v = 0; v < height; ++v) {
    for (int h = 0; h < width; ++h) {
      const guchar* pixel = rows + v * stride + channels * h;
      for (int c = 0; c < 4; ++c) {
        const unsigned value = c < channels ? pixel[c] : 255u;
        std::printf("%02x", value);
      }
    }
  }
  std::printf("\n");
  g_object_unref(pixbuf);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--query-file-type") == 0) return QueryFileType(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--query-icons") == 0) return QueryIcons(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--clipboard-get") == 0) return GetClipboard();
  if (argc == 3 && std::strcmp(argv[1], "--clipboard-put") == 0) return PutClipboard(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--clipboard-put-image") == 0) return PutClipboardImage();
  if (argc == 4 && std::strcmp(argv[1], "--clipboard-put-data") == 0) {
    return PutClipboardData(argv[2], argv[3]);
  }
  if (argc == 2 && std::strcmp(argv[1], "--clipboard-get-image") == 0) return GetClipboardImage();
  testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests)) korvel::os::TheDesktop();
  return RUN_ALL_TESTS();
}
