/*
 * Builds the collection dialog's template and settings, and the poll that feeds it. The control
 * ids tie the first two together: the settings name the ids that the template creates, so a
 * control changed in one has to be changed in the other. The poll sends its command and leaves it
 * to the page's callback to turn the outcome into a reading.
 */
#include "usertrim/collect_poll.h"

#include "usertrim/usertrim.h"

namespace usertrim {

DialogTemplate CollectTemplate(bool editValue, int height, const char* unitText) {
    DialogTemplate t;
    t.id = 17001;
    t.cx = 242;
    t.cy = height;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.caption = "用户校准---传感器采集值";
    // The button row hangs from the bottom edge and the group box ends 7 units above it: with a
    // height of 100 the buttons start at 76 and the box runs from 7 to 69.
    const int buttons = height - 24;
    const ControlTemplate value =
        editValue ? ControlTemplate{kCollectValue, ControlKind::Edit, 91, 26, 68, 16, ES_AUTOHSCROLL, ""}
                  : ControlTemplate{kCollectValue, ControlKind::Static, 91, 26, 68, 14, WS_BORDER | SS_CENTER, ""};
    t.controls = {
        {kCollectValueGroup, ControlKind::Button, 10, 7, 222, buttons - 14, BS_GROUPBOX, "当前采集值:"},
        {kCollectValueLabel, ControlKind::Static, 20, 28, 66, 12, SS_RIGHT, "采集值:"},
        value,
        {kCollectUnit, ControlKind::Static, 164, 28, 60, 12, 0, unitText},
        {kCollectOk, ControlKind::Button, 50, buttons, 50, 16, WS_TABSTOP | WS_DISABLED, "确定"},
        {kCollectCancel, ControlKind::Button, 142, buttons, 50, 16, WS_TABSTOP, "取消"},
    };
    return t;
}

page::CollectDialogSpec CollectSpec(const DialogTemplate& dialog, int paceMs, bool valueFont16) {
    page::CollectDialogSpec spec;
    spec.dialog = dialog;
    spec.valueId = kCollectValue;
    spec.unitId = kCollectUnit;
    spec.okId = kCollectOk;
    spec.cancelId = kCollectCancel;
    spec.captionKey = "user_col_title";
    spec.texts = {{kCollectValueGroup, "cur_col_val", true},
                  {kCollectValueLabel, "coll_val", true},
                  {kCollectOk, "ok", false},
                  {kCollectCancel, "cancel", false}};
    spec.labels = {kCollectValueGroup, kCollectValueLabel, kCollectUnit};
    if (valueFont16) spec.valueFont16 = {kCollectValue};
    spec.valueText = page::CollectValueText::Auto;
    spec.paceMs = paceMs;
    return spec;
}

// The callback also runs when the command failed, with ok false. The poll owns its request and
// callback, but what the callback refers to must outlive the poll.
page::CollectPoll CommandPoll(std::uint8_t command, page::Request request,
                              std::function<page::CollectReading(bool ok)> read) {
    return [command, request = std::move(request), read = std::move(read)](page::HostLink& link) {
        return read(link.Send(command, request) == 1);
    };
}

}  // namespace usertrim
