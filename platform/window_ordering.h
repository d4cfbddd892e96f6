#pragma once
// Moving windows back in the list: a record with the windows inside it, and Send Window
// Behind.

#include "platform/window_records.h"

namespace korvel {

// The segment from the front of the record's group to the record itself relinked behind
// the other record (at the head for none).
void MoveRecordBehind(WindowRecordId record, WindowRecordId behind);
// Document windows only. Outside a corkboard the record goes directly in front of the
// desktop, the active window is deactivated and the front one selected; inside an unlocked
// corkboard with more than one member it goes to the back of the corkboard's group (its
// entry first in the member list) and the group's front member is activated.
void SendBehind(WindowRecordId record);
// The Send Window Behind command, on the current record.
void SendCurrentWindowBehind();

}  // namespace korvel
