// The headless backend's menus, dialogs, Save chooser and clipboard.

#include <algorithm>
#include <cerrno>

#include "os/headless/headless.h"

namespace korvel::os {

// Menus, dialogs, the Save chooser and the clipboard are played out on plain members instead of a
// screen. The last bar presented is what menu picks are looked up in, and a pick becomes a queued
// Command event rather than a direct call. Dialog calls go straight to dialogs_, which finds the
// open dialog by its handle. The clipboard holds one of text, image or target data at a time, so
// each call that fills it clears the other two and sets whether the program owns it.
void HeadlessBackend::PresentMenuBar(const MenuBar& bar) {
  presentedBar_ = bar;
  ++menuPresentations_;
}

bool HeadlessBackend::OpenMenu(int position) {
  if (position < 0 || static_cast<size_t>(position) >= presentedBar_.bar.size()) return false;
  MenuAboutToOpen();
  return true;
}

namespace {

// Searches depth first and returns the first command with the id. The depth limit ends the search
// when submenus lead back to themselves, and a menu handle outside the bar's list finds nothing.
// The pointer is into the bar passed in, so it is good only until that bar is replaced.
const MenuItem* FindShown(const MenuBar& bar, MenuHandle menu, MenuCommandId id, int depth) {
  if (menu < 0 || static_cast<size_t>(menu) >= bar.menus.size() || depth > 32) return nullptr;
  for (const MenuItem& item : bar.menus[static_cast<size_t>(menu)].items) {
    if (item.kind == MenuItemKind::Command && item.id == id) return &item;
    if (item.kind == MenuItemKind::Submenu) {
      if (const MenuItem* found = FindShown(bar, item.submenu, id, depth + 1)) return found;
    }
  }
  return nullptr;
}

}  // namespace

bool HeadlessBackend::ChooseMenuItem(MenuCommandId id) {
  const MenuItem* item = nullptr;
  for (const MenuBarEntry& entry : presentedBar_.bar) {
    item = FindShown(presentedBar_, entry.menu, id, 0);
    if (item != nullptr) break;
  }
  // Only the first match counts: if it is disabled the pick fails, even when the same id stands
  // enabled further on. The state is the one last presented, as no menu is opened here first.
  if (item == nullptr || !item->enabled) return false;
  Event command;
  command.kind = EventKind::Command;
  command.command = id;
  QueueEvent(command);
  return true;
}

// The whole run happens inside this call, so the calls below that take a handle are made from the
// client or from a scripted action while it is still under way.
int32_t HeadlessBackend::RunModalDialog(const DialogTemplate& dialogTemplate,
                                        DialogClient& client) {
  return dialogs_.Run(dialogTemplate, client);
}
void HeadlessBackend::EndModalDialog(DialogHandle dialog, int32_t code) {
  dialogs_.End(dialog, code);
}
bool HeadlessBackend::SetDialogItemText(DialogHandle dialog, int16_t item,
                                        const std::string& text) {
  return dialogs_.SetText(dialog, item, text);
}
std::optional<std::string> HeadlessBackend::DialogItemText(DialogHandle dialog, int16_t item) {
  return dialogs_.Text(dialog, item);
}
bool HeadlessBackend::SetDialogItemChecked(DialogHandle dialog, int16_t item, bool checked) {
  return dialogs_.SetChecked(dialog, item, checked);
}
bool HeadlessBackend::ShowDialogItem(DialogHandle dialog, int16_t item, bool shown) {
  return dialogs_.Show(dialog, item, shown);
}
bool HeadlessBackend::EnableDialogItem(DialogHandle dialog, int16_t item, bool enabled) {
  return dialogs_.Enable(dialog, item, enabled);
}
bool HeadlessBackend::FocusDialogItem(DialogHandle dialog, int16_t item, bool selectAll) {
  return dialogs_.Focus(dialog, item, selectAll);
}
bool HeadlessBackend::AddDialogListEntry(DialogHandle dialog, int16_t item,
                                         const std::string& text) {
  return dialogs_.AddEntry(dialog, item, text);
}
bool HeadlessBackend::SetDialogListSelection(DialogHandle dialog, int16_t item, int32_t index) {
  return dialogs_.SetSelection(dialog, item, index);
}
std::optional<int32_t> HeadlessBackend::DialogListSelection(DialogHandle dialog, int16_t item) {
  return dialogs_.Selection(dialog, item);
}
bool HeadlessBackend::DialogWindowRect(DialogHandle dialog, WindowRect* rect) {
  return dialogs_.WindowRectOf(dialog, rect);
}
bool HeadlessBackend::DialogOwnerRect(DialogHandle dialog, WindowRect* rect) {
  return dialogs_.OwnerRectOf(dialog, rect);
}
bool HeadlessBackend::MoveDialogWindow(DialogHandle dialog, int32_t left, int32_t top) {
  return dialogs_.Move(dialog, left, top);
}

std::optional<std::string> HeadlessBackend::RunSaveFileDialog(const SaveFileRequest& request) {
  // The request is recorded even when no answer is queued; a default-made answer then serves.
  saveRequests_.push_back(request);
  OpenFileAnswer answer;
  if (!saveAnswers_.empty()) {
    answer = std::move(saveAnswers_.front());
    saveAnswers_.pop_front();
  }
  // A chosen path clears the error, whatever code the answer carries.
  dialogError_ = answer.path ? 0 : answer.error;
  return answer.path;
}

bool HeadlessBackend::PutClipboardText(const std::string& text) {
  // Failure is tested before anything changes, so the old contents and ownership stay as they
  // were.
  if (clipboardFails_) {
    errno = EBUSY;
    return false;
  }
  clipboardText_ = text;
  clipboardImage_.reset();
  clipboardData_.reset();
  ownsClipboard_ = true;
  return true;
}

bool HeadlessBackend::PutClipboardImage(int32_t width, int32_t height,
                                        std::span<const uint32_t> rgb) {
  if (clipboardFails_) {
    errno = EBUSY;
    return false;
  }
  // Negative sizes are raised to 0 before the cast, which would otherwise turn them into huge
  // counts. A 2 x 3 image needs at least 6 source pixels and fills 24 bytes; source pixels beyond
  // the sixth are ignored.
  const size_t pixels = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  if (width <= 0 || height <= 0 || rgb.size() < pixels) {
    errno = EINVAL;
    return false;
  }
  ClipboardImageData image{width, height, std::vector<uint8_t>(pixels * 4)};
  for (size_t i = 0; i < pixels; ++i) {
    // Each cast keeps the low 8 bits, so 0x112233 becomes the bytes 0x11, 0x22, 0x33, and 255
    // makes the pixel opaque.
    image.rgba[4 * i] = static_cast<uint8_t>(rgb[i] >> 16);
    image.rgba[4 * i + 1] = static_cast<uint8_t>(rgb[i] >> 8);
    image.rgba[4 * i + 2] = static_cast<uint8_t>(rgb[i]);
    image.rgba[4 * i + 3] = 255;
  }
  clipboardText_.reset();
  clipboardImage_ = std::move(image);
  clipboardData_.reset();
  ownsClipboard_ = true;
  return true;
}

std::optional<ClipboardImageData> HeadlessBackend::ClipboardImage() { return clipboardImage_; }

// Answers only for data offered under exactly this target name; text and images are not converted
// to it.
std::optional<std::string> HeadlessBackend::ClipboardTargetData(const std::string& target) {
  if (!clipboardData_ || clipboardData_->first != target) return std::nullopt;
  return clipboardData_->second;
}

ClipboardOffer HeadlessBackend::ClipboardOffers(const std::string& target) {
  // Empty text still counts as offered, because presence is tested and not length.
  return ClipboardOffer{clipboardText_.has_value(), clipboardImage_.has_value(),
                        clipboardData_.has_value() && clipboardData_->first == target};
}

std::optional<std::string> HeadlessBackend::ClipboardText() { return clipboardText_; }

bool HeadlessBackend::OwnsClipboard() { return ownsClipboard_; }

// Unlike the program's own puts, this gives up ownership and queues a ClipboardChanged event.
void HeadlessBackend::OtherProgramTakesClipboard(const std::string& text) {
  clipboardText_ = text;
  clipboardImage_.reset();
  clipboardData_.reset();
  ownsClipboard_ = false;
  Event changed;
  changed.kind = EventKind::ClipboardChanged;
  QueueEvent(changed);
}

void HeadlessBackend::OtherProgramOffersImage(const ClipboardImageData& image) {
  // Borrowed for its side effects: ownership is lost, the old contents go and a single change
  // event is queued. The empty text it leaves must then be reset, or text would be offered beside
  // the image.
  OtherProgramTakesClipboard("");
  clipboardText_.reset();
  clipboardImage_ = image;
}

void HeadlessBackend::OtherProgramOffersData(const std::string& target, const std::string& bytes) {
  OtherProgramTakesClipboard("");
  // As with an image, the placeholder text is dropped so that only the target's data is on offer.
  clipboardText_.reset();
  clipboardData_ = std::make_pair(target, bytes);
}

}  // namespace korvel::os
