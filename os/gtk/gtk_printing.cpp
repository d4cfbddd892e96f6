// Printing through GTK's print operation. The page setup and the print settings the dialogs
// chose are kept for the next ones, and in the kept file for the next run, as a GTK key file
// of both; the page setup is not offered inside the print dialog, since the pages were cut
// for the paper Page Setup chose. Bands are drawn as images at their
// boxes in the printer's own pixels, each pixel as it is, with no smoothing.

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "os/gtk/gtk_backend.h"
#include "os/gtk/gtk_text.h"

namespace korvel::os {

namespace {

// The page of a printer that is not asked: GTK's file printer, which always exists, at the
// resolution most printers have.
constexpr double kNominalDpi = 300;
// The dialog's error when the operation could not run.
constexpr uint32_t kPrintInitFailure = 4102;

int32_t RoundedPixels(double pixels) {
  const double rounded = std::floor(pixels + 0.5);
  if (!(rounded > 0)) return 0;
  return rounded > 1e9 ? int32_t{1000000000} : static_cast<int32_t>(rounded);
}

PrinterPage PageOfSetup(GtkPageSetup* setup, double dpiH, double dpiV) {
  PrinterPage page;
  page.width = RoundedPixels(gtk_page_setup_get_page_width(setup, GTK_UNIT_INCH) * dpiH);
  page.height = RoundedPixels(gtk_page_setup_get_page_height(setup, GTK_UNIT_INCH) * dpiV);
  page.dpiH = static_cast<int32_t>(std::lround(dpiH));
  page.dpiV = static_cast<int32_t>(std::lround(dpiV));
  page.bitmaps = true;
  return page;
}

bool SamePage(GtkPageSetup* a, GtkPageSetup* b) {
  if (gtk_page_setup_get_orientation(a) != gtk_page_setup_get_orientation(b)) return false;
  if (!gtk_paper_size_is_equal(gtk_page_setup_get_paper_size(a),
                               gtk_page_setup_get_paper_size(b))) {
    return false;
  }
  const GtkUnit mm = GTK_UNIT_MM;
  return gtk_page_setup_get_top_margin(a, mm) == gtk_page_setup_get_top_margin(b, mm) &&
         gtk_page_setup_get_bottom_margin(a, mm) == gtk_page_setup_get_bottom_margin(b, mm) &&
         gtk_page_setup_get_left_margin(a, mm) == gtk_page_setup_get_left_margin(b, mm) &&
         gtk_page_setup_get_right_margin(a, mm) == gtk_page_setup_get_right_margin(b, mm);
}

// The band's pixels as an image of their colours; nullptr when the pixels do not cover the
// rows the band claims.
cairo_surface_t* BandImage(const PrintBand& band) {
  if (band.sourceWidth <= 0 || band.sourceHeight <= 0 || band.rowBytes < band.sourceWidth) {
    return nullptr;
  }
  const size_t needed = static_cast<size_t>(band.sourceHeight - 1) * band.rowBytes +
                        static_cast<size_t>(band.sourceWidth);
  if (band.pixels.size() < needed) return nullptr;
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, band.sourceWidth, band.sourceHeight);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int32_t v = 0; v < band.sourceHeight; ++v) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(v) * stride);
    const size_t from = static_cast<size_t>(v) * band.rowBytes;
    for (int32_t h = 0; h < band.sourceWidth; ++h) {
      const uint8_t index = band.pixels[from + static_cast<size_t>(h)];
      row[h] = index < band.colours.size() ? (band.colours[index] & 0xFFFFFF) : 0;
    }
  }
  cairo_surface_mark_dirty(image);
  return image;
}

bool DrawBand(cairo_t* cr, const PrintBand& band) {
  const double boxWidth = static_cast<double>(band.right) - band.left;
  const double boxHeight = static_cast<double>(band.bottom) - band.top;
  if (boxWidth <= 0 || boxHeight <= 0) return true;
  cairo_surface_t* image = BandImage(band);
  if (image == nullptr) return false;
  cairo_save(cr);
  cairo_translate(cr, band.left, band.top);
  cairo_scale(cr, boxWidth / band.sourceWidth, boxHeight / band.sourceHeight);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, band.sourceWidth, band.sourceHeight);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
  return true;
}

PrinterPage PageOfContext(GtkPrintContext* context) {
  PrinterPage page;
  // The context counts in the printer's pixels.
  page.width = RoundedPixels(gtk_print_context_get_width(context));
  page.height = RoundedPixels(gtk_print_context_get_height(context));
  page.dpiH = static_cast<int32_t>(std::lround(gtk_print_context_get_dpi_x(context)));
  page.dpiV = static_cast<int32_t>(std::lround(gtk_print_context_get_dpi_y(context)));
  page.bitmaps = true;
  return page;
}

struct RunningJob {
  const PrintJob* job = nullptr;
  bool refused = false;
};

void OnBeginPrint(GtkPrintOperation* operation, GtkPrintContext* context, gpointer data) {
  auto* running = static_cast<RunningJob*>(data);
  if (running->job->accept && !running->job->accept(PageOfContext(context))) {
    running->refused = true;
    gtk_print_operation_cancel(operation);
  }
}

void OnDrawPage(GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer data) {
  auto* running = static_cast<RunningJob*>(data);
  if (running->refused || !running->job->drawPage) return;
  cairo_t* cr = gtk_print_context_get_cairo_context(context);
  const SendBand send = [cr](const PrintBand& band) { return DrawBand(cr, band); };
  running->job->drawPage(page, PageOfContext(context), send);
}

}  // namespace

PrinterPage GtkDefaultPrinterPage() {
  GtkPageSetup* setup = gtk_page_setup_new();
  const PrinterPage page = PageOfSetup(setup, kNominalDpi, kNominalDpi);
  g_object_unref(setup);
  return page;
}

void GtkBackend::KeepPrintSettingsInFile(const std::string& path) {
  keptPrintFile_ = path;
  keptPrintFileRead_ = false;
}

// A file that is missing or unreadable, or lacks a group, leaves GTK's defaults for what it
// lacks.
void GtkBackend::ReadKeptPrintFile() {
  if (keptPrintFileRead_) return;
  keptPrintFileRead_ = true;
  if (keptPrintFile_.empty()) return;
  GKeyFile* file = g_key_file_new();
  if (g_key_file_load_from_file(file, keptPrintFile_.c_str(), G_KEY_FILE_NONE, nullptr)) {
    if (printSettings_ == nullptr) {
      printSettings_ = gtk_print_settings_new_from_key_file(file, nullptr, nullptr);
    }
    if (pageSetup_ == nullptr) {
      pageSetup_ = gtk_page_setup_new_from_key_file(file, nullptr, nullptr);
    }
  }
  g_key_file_free(file);
}

// Written beside the old file and put in its place, so that a failure keeps the old one.
void GtkBackend::WriteKeptPrintFile() {
  if (keptPrintFile_.empty()) return;
  GKeyFile* file = g_key_file_new();
  gtk_print_settings_to_key_file(PrintSettings(), file, nullptr);
  gtk_page_setup_to_key_file(KeptPageSetup(), file, nullptr);
  g_key_file_save_to_file(file, keptPrintFile_.c_str(), nullptr);
  g_key_file_free(file);
}

GtkPageSetup* GtkBackend::KeptPageSetup() {
  ReadKeptPrintFile();
  if (pageSetup_ == nullptr) pageSetup_ = gtk_page_setup_new();
  return pageSetup_;
}

GtkPrintSettings* GtkBackend::PrintSettings() {
  ReadKeptPrintFile();
  if (printSettings_ == nullptr) printSettings_ = gtk_print_settings_new();
  return printSettings_;
}

GtkWindow* GtkBackend::DialogOwner() {
  GtkWindow* owner = window_ != nullptr ? GTK_WINDOW(window_) : nullptr;
  if (GtkTemplateDialog* dialog = InnermostDialog()) owner = GTK_WINDOW(dialog->Window());
  return owner;
}

std::optional<PrinterPage> GtkBackend::DefaultPrinterPage() {
  dialogError_ = 0;
  return PageOfSetup(KeptPageSetup(), kNominalDpi, kNominalDpi);
}

std::optional<PrinterPage> GtkBackend::RunPageSetup() {
  PresentClientSurface();
  dialogError_ = 0;
  // The dialog answers a copy of the page it was given when it is cancelled: a page that did
  // not change is no choice.
  GtkPageSetup* chosen =
      gtk_print_run_page_setup_dialog(DialogOwner(), KeptPageSetup(), PrintSettings());
  if (chosen == nullptr) {
    dialogError_ = kPrintInitFailure;
    return std::nullopt;
  }
  if (SamePage(chosen, pageSetup_)) {
    g_object_unref(chosen);
    return std::nullopt;
  }
  g_object_unref(pageSetup_);
  pageSetup_ = chosen;
  WriteKeptPrintFile();
  return PageOfSetup(pageSetup_, kNominalDpi, kNominalDpi);
}

PrintOutcome GtkBackend::RunPrintJob(const PrintJob& job) {
  PresentClientSurface();
  dialogError_ = 0;
  if (job.pageCount <= 0) return PrintOutcome::Cancelled;
  GtkPrintOperation* operation = gtk_print_operation_new();
  gtk_print_operation_set_job_name(operation, ValidUtf8(job.name).c_str());
  gtk_print_operation_set_print_settings(operation, PrintSettings());
  gtk_print_operation_set_default_page_setup(operation, KeptPageSetup());
  gtk_print_operation_set_embed_page_setup(operation, FALSE);
  gtk_print_operation_set_unit(operation, GTK_UNIT_NONE);
  gtk_print_operation_set_n_pages(operation, job.pageCount);
  RunningJob running{&job, false};
  g_signal_connect(operation, "begin-print", G_CALLBACK(OnBeginPrint), &running);
  g_signal_connect(operation, "draw-page", G_CALLBACK(OnDrawPage), &running);
  GError* error = nullptr;
  const GtkPrintOperationResult result = gtk_print_operation_run(
      operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, DialogOwner(), &error);
  PrintOutcome outcome = PrintOutcome::Printed;
  if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
    dialogError_ = kPrintInitFailure;
    outcome = PrintOutcome::Failed;
  } else if (running.refused || result == GTK_PRINT_OPERATION_RESULT_CANCEL) {
    outcome = PrintOutcome::Cancelled;
  } else {
    // The printer and the options chosen are where the next dialog starts.
    GtkPrintSettings* settings = gtk_print_operation_get_print_settings(operation);
    if (settings != nullptr && settings != printSettings_) {
      g_object_ref(settings);
      g_object_unref(printSettings_);
      printSettings_ = settings;
    }
    WriteKeptPrintFile();
  }
  if (error != nullptr) g_error_free(error);
  g_object_unref(operation);
  return outcome;
}

}  // namespace korvel::os
