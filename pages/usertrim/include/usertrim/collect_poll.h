// What the user trim pages' collection dialogs share: the dialog template
// (17001) with its control ids, its settings for the shared collection dialog,
// and a poll of one command whose reading a page takes from its own table.
// The vortex-flow page's dialog is a further use of these.
#pragma once

#include "common/collect_dialog.h"
#include "common/host_link.h"

#include <cstdint>
#include <functional>

namespace usertrim {

// The 17001 template: a group box, the value (a bordered static, or an edit
// box with `editValue`), its unit, OK (disabled until a good reading) and
// Cancel; `height` in dialog units; `unitText` the unit's text until a
// reading brings one.
DialogTemplate CollectTemplate(bool editValue, int height, const char* unitText = "");

// The shared dialog's settings for that template: the texts by key, the
// value with automatic decimals, a good reading followed by `paceMs` before
// the next poll (0: at once).
page::CollectDialogSpec CollectSpec(const DialogTemplate& dialog, int paceMs, bool valueFont16 = false);

// One pass: `command` with `request`; `read` turns the outcome (true: the
// command answered 1) into the reading, from the page's table.
page::CollectPoll CommandPoll(std::uint8_t command, page::Request request,
                              std::function<page::CollectReading(bool ok)> read);

}  // namespace usertrim
