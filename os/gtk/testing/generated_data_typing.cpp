/*
 * Answers the two generate dialogs with clicks and keys sent through a ScreenScript, and
 * recomputes in a plain loop the numbers expected from the first. Each typing function starts in
 * the field that already has the focus, reaches the others by item number and ends with Return.
 * The loop parses the same text constants that are typed, so both sides follow a change to them.
 */
#include "os/gtk/testing/generated_data_typing.h"

#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "numeric/random_deviates.h"
#include "numeric/random_generators.h"
#include "os/backend.h"
#include "os/gtk/gtk_backend.h"
#include "os/gtk/gtk_template_dialog.h"
#include "testing/transform_program_scenario.h"

namespace korvel::os {

namespace {

// Looked up afresh at each call, so the dialog must already be open; null without one. The cast
// needs the GTK backend to be the current one.
GtkWidget* Item(int16_t item) {
  GtkTemplateDialog* dialog = static_cast<GtkBackend&>(CurrentBackend()).InnermostDialog();
  return dialog != nullptr ? dialog->ItemWidget(item) : nullptr;
}

// The field's whole text replaced by the typed one.
void Retype(ScreenScript& script, const ScreenScript::Shown& shown, int16_t item,
            const std::string& text) {
  script.Click(Item(item));
  script.TapWith(shown, GDK_KEY_Control_L, GDK_KEY_a);
  script.Type(shown, text);
}

}  // namespace

void TypeRandomNumbersDialog(ScreenScript& script, const ScreenScript::Shown& shown) {
  script.Type(shown, kRandomVariables);  // focused with the text selected
  Retype(script, shown, 7, kRandomCases);
  script.Click(Item(24));  // Normal, which focuses mu
  script.Type(shown, kRandomMu);
  Retype(script, shown, 13, kRandomSigma);
  Retype(script, shown, 21, kRandomSeed);
  script.Tap(shown, GDK_KEY_Return);
}

std::vector<double> PlainLoopOfTypedRandomNumbers() {
  const double seed = std::stod(kRandomSeed);
  const double mu = std::stod(kRandomMu);
  const double sigma = std::stod(kRandomSigma);
  std::vector<double> plain(static_cast<size_t>(std::stoi(kRandomVariables)) *
                            static_cast<size_t>(std::stoi(kRandomCases)));
  // Seeded right before the draw, since a draw in between would shift the sequence.
  SetRandomSeed(&seed);
  FillNormalDeviates(plain.data(), static_cast<int32_t>(plain.size()));
  // A deviate of 0.5 becomes 0.5 * 2 + 10 = 11.
  for (double& x : plain) x = x * sigma + mu;
  return plain;
}

void TypePatternedDataDialog(ScreenScript& script, const ScreenScript::Shown& shown) {
  script.Type(shown, kPatternFrom);  // focused with the text selected
  Retype(script, shown, 7, kPatternTo);
  Retype(script, shown, 9, kPatternStep);
  Retype(script, shown, 11, kPatternEach);
  Retype(script, shown, 14, kPatternWhole);
  script.Tap(shown, GDK_KEY_Return);
}

}  // namespace korvel::os
