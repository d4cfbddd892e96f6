// The Open and Save choosers. Their patterns match names in any case, as the system's did,
// and a pattern of a type the program registered also lets through the files the desktop
// knows to be of that type. Both start in the folder the program asks for.

#include <cerrno>
#include <string>
#include <vector>

#include "os/gtk/gtk_backend.h"
#include "os/gtk/gtk_text.h"
#include "os/gtk/gtk_window_fit.h"

namespace korvel::os {

namespace {

// The extended error of a chooser that could not be made.
constexpr uint32_t kChooserNotMade = 0xFFFF;

// Only A to Z are folded, whatever the locale, and the whole strings must match: "*.KVL" equals
// "*.kvl" but not "*.kvl2".
bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return g_ascii_strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

// Splits the patterns at semicolons and adds a rule for each piece. In "*.kvl;*.opl", 11
// characters long, the first piece ends at 5, the second runs from 6 to 11, and start becomes 12,
// which ends the loop.
void GtkBackend::AddFilterPatterns(GtkFileFilter* filter, const std::string& patterns) const {
  size_t start = 0;
  // start equals the size for an empty string or after a trailing semicolon; the piece is then
  // empty and is skipped.
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string pattern = patterns.substr(start, end - start);
    start = end + 1;
    if (pattern.empty()) continue;
    // "*.*" is every file to the program, also those without a dot.
    gtk_file_filter_add_pattern(filter, pattern == "*.*" ? "*" : AnyCaseGlob(pattern).c_str());
    // A filter shows a file that meets at least one of its rules, so the MIME type widens the
    // pattern and never narrows it.
    for (const FileTypeEntry& type : registeredTypes_) {
      if (SameIgnoringAsciiCase(type.pattern, pattern)) {
        gtk_file_filter_add_mime_type(filter, type.mimeType.c_str());
      }
    }
  }
}

// Blocks until the chooser is answered. Cancelling and failing to make the chooser both return
// nullopt; only dialogError_ tells them apart.
std::optional<std::string> GtkBackend::RunFileChooser(GtkFileChooserAction action,
                                                      const std::string& title,
                                                      const std::vector<FileFilter>& filters,
                                                      size_t selectedFilter,
                                                      const std::string& folder,
                                                      const std::string& suggestedName) {
  // The caller gets no turn to present until the chooser closes, so what it has drawn so far goes
  // to the screen first.
  PresentClientSurface();
  dialogError_ = 0;
  bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  GtkWindow* owner = window_ != nullptr ? GTK_WINDOW(window_) : nullptr;
  // A chooser opened from a dialog belongs to that dialog, not to the main window beneath it.
  if (GtkTemplateDialog* dialog = InnermostDialog()) owner = GTK_WINDOW(dialog->Window());
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      ValidUtf8(title.empty() ? (save ? "Save As" : "Open") : title).c_str(), owner, action,
      "_Cancel", GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  if (chooser == nullptr) {
    dialogError_ = kChooserNotMade;
    errno = ENOMEM;
    return std::nullopt;
  }
  KeepInsideWorkArea(GTK_WINDOW(chooser), owner);
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_local_only(files, TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  if (!folder.empty()) gtk_file_chooser_set_current_folder(files, folder.c_str());
  if (save) {
    // GTK asks about an existing file inside gtk_dialog_run, so an accepted path has already been
    // confirmed.
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    if (!suggestedName.empty()) {
      gtk_file_chooser_set_current_name(files, ValidUtf8(suggestedName).c_str());
    }
  }
  for (size_t i = 0; i < filters.size(); ++i) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, ValidUtf8(filters[i].name).c_str());
    AddFilterPatterns(filter, filters[i].patterns);
    // The chooser takes over the new filter's floating reference, so nothing is released here.
    gtk_file_chooser_add_filter(files, filter);
    if (i == selectedFilter) gtk_file_chooser_set_filter(files, filter);
  }
  std::optional<std::string> chosen;
  if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    gchar* path = gtk_file_chooser_get_filename(files);
    if (path != nullptr) {
      // The path is in the file system's encoding, which need not be UTF-8, and is passed on
      // unchanged.
      chosen = std::string(path);
      g_free(path);
    }
  }
  // gtk_dialog_run leaves the dialog alive. Pumping after the destroy lets the loop handle what
  // closing it has made ready before the caller goes on.
  gtk_widget_destroy(chooser);
  Pump();
  return chosen;
}

std::optional<std::string> GtkBackend::RunOpenFileDialog(const OpenFileRequest& request) {
  return RunFileChooser(GTK_FILE_CHOOSER_ACTION_OPEN, "", request.filters,
                        request.selectedFilter, request.folder, "");
}

std::optional<std::string> GtkBackend::RunSaveFileDialog(const SaveFileRequest& request) {
  return RunFileChooser(GTK_FILE_CHOOSER_ACTION_SAVE, request.title, request.filters,
                        request.selectedFilter, request.folder, request.suggestedName);
}

}  // namespace korvel::os
