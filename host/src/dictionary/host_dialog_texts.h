// The text tables of the host's own dialogs: which control shows which key.
// The windows layer applies them with ApplyDialogTexts.
#pragma once

#include "dictionary/dialog_texts.h"
#include "platform/text_key.h"

#include <array>

namespace korvane {

// Home page (dialog 313).
inline constexpr std::array<DialogTextItem, 13> kHomePageTexts = {{
    {1009, TEXT_KEY("device_state"), 1},
    {1015, TEXT_KEY("offline"), 0},
    {1008, TEXT_KEY("device_type"), 1},
    {1013, TEXT_KEY("unknown"), 0},
    {1010, TEXT_KEY("device_addr"), 1},
    {1014, TEXT_KEY("unknown"), 0},
    {1011, TEXT_KEY("hart_ver"), 1},
    {1016, TEXT_KEY("unknown"), 0},
    {1001, TEXT_KEY("polling0"), 0},
    {1005, TEXT_KEY("note_polling0"), 0},
    {1002, TEXT_KEY("polling0_15"), 0},
    {1006, TEXT_KEY("note_polling0_15"), 0},
    {1007, TEXT_KEY("note_com_setting"), 0},  // replaced once the port is known
}};

// Poll dialog (dialog 316); button 1001 reads "stop" while polling.
inline constexpr std::array<DialogTextItem, 5> kPollDialogTexts = {{
    {kDialogCaptionId, TEXT_KEY("title_poll"), 0},
    {1001, TEXT_KEY("poll"), 0},
    {1003, TEXT_KEY("connect"), 0},
    {1002, TEXT_KEY("cancel"), 0},
    {1019, TEXT_KEY("short_addr"), 1},
}};

// Serial settings dialog (dialog 312).
inline constexpr std::array<DialogTextItem, 5> kSerialDialogTexts = {{
    {kDialogCaptionId, TEXT_KEY("com_set"), 0},
    {1005, TEXT_KEY("com_set"), 1},
    {1006, TEXT_KEY("com_port"), 1},
    {1001, TEXT_KEY("ok"), 0},
    {1002, TEXT_KEY("cancel"), 0},
}};

}  // namespace korvane
