/*
 * Has GLib repair a copy of any text that fails its UTF-8 check.
 */
#include "os/gtk/gtk_text.h"

#include <glib.h>

namespace korvel::os {

std::string ValidUtf8(const std::string& text) {
  // Given a length, GLib also rejects embedded NUL bytes.
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result = valid;
  g_free(valid);
  return result;
}

}  // namespace korvel::os
