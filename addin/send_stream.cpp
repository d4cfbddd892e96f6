#include "addin/send_stream.h"

#include "addin/column_cells.h"
#include "addin/host_text.h"
#include "addin/send_state.h"
#include "addin/stream_writer.h"

namespace tolvex {

namespace {

constexpr int32_t kFolderTypeCode = 0;
constexpr int32_t kRelationTypeCode = 2;
constexpr int32_t kNameKind = 8;
constexpr int32_t kFolderRoleKind = 18;
constexpr int32_t kOpenKind = 20;
constexpr uint8_t kHeaderLevelFollows = 0x02;
constexpr int32_t kLevel = 1;
constexpr uint8_t kTopFolderRole = 1;
constexpr uint8_t kTopLevelEnd = 0x01;

void WriteOneByteProperty(int32_t kind, uint8_t value) {
  BeginBlockProperty(kind, 0, 3, 1);
  WriteU8(value);
}

}  // namespace

void WriteNameProperty(std::string_view name) {
  const std::string text = WindowsToMacRomanText(name);
  BeginBlockProperty(kNameKind, 0, 3, static_cast<int32_t>(text.size()));
  WriteStreamText(text);
}

FailureCode WriteSendStream(std::FILE* output, bool merge, int32_t relationId) {
  SendState& state = GetSendState();
  state.warned = false;
  ResetStreamState(output);
  // Merging, the header and the top folder are already in the file: count their depth only.
  SetWriteSuppressed(merge);
  WriteStreamText("Vosk");
  WriteU8(kHeaderLevelFollows);
  WriteNumber(kLevel);
  BeginObject(kFolderTypeCode, -1);
  WriteNameProperty("Data");
  WriteOneByteProperty(kFolderRoleKind, kTopFolderRole);
  BeginProperty(0, kObjectList);
  SetWriteSuppressed(false);

  BeginObject(kFolderTypeCode, -1);
  WriteNameProperty(state.workbookName);
  if (!merge) WriteOneByteProperty(kOpenKind, 1);
  BeginProperty(0, kObjectList);
  BeginObject(kRelationTypeCode, relationId);
  WriteNameProperty(state.workbookName);
  EndObject();
  FailureCode failure = kNoFailure;
  for (int32_t i = 0; i < state.columns.count && failure == kNoFailure; ++i) {
    failure = WriteVariableObject(state.columns.entries[static_cast<size_t>(i)], relationId);
  }
  if (failure == kNoFailure) {
    WriteListEnd();
    EndObject();
    WriteListEnd();
    EndObject();
    WriteU8(kTopLevelEnd);
    failure = FlushStreamOutput();
  }
  ResetStreamState(nullptr);
  return failure;
}

}  // namespace tolvex
