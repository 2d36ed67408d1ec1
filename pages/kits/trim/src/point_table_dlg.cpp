/*
 * Runs a point-table page from the layout its kind hands over at construction; the checks and
 * message texts come from the kind's virtual functions. StartWrite begins a write and ends by
 * starting the read job. ContinueWrite must then be called with that job's result, and it alone
 * starts the write job. The other methods move values between the row edits and their sources: a
 * sequence's results, the typed range, a point file or a collected reading. Rows are counted from
 * 0 throughout, and the combo's selected code is the point count.
 */
#include "trimkit/point_table_dlg.h"

#include "common/page_ui.h"
#include "common/typed_value.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"

namespace trimkit {

CPointTableDlg::CPointTableDlg(const DialogTemplate& dialogTemplate, const TrimPageIds& ids, const char* pageId,
                               PointTableLayout layout)
    : CTrimPageDlg(dialogTemplate, ids, pageId), layout_(std::move(layout)) {}

void CPointTableDlg::DoDataExchange(CDataExchange* dx) {
    CTrimPageDlg::DoDataExchange(dx);
    DDX_Control(dx, layout_.countCombo, combo_);
}

std::vector<int> CPointTableDlg::RowEdits() const {
    std::vector<int> edits;
    for (const PointRow& row : layout_.rows) {
        edits.push_back(row.collected);
        edits.push_back(row.calibration);
    }
    return edits;
}

void CPointTableDlg::EnableRows(int count) {
    // Visits the rows beyond the count too, so going from 10 points to 4 turns rows 4 to 9 off
    // again.
    for (int r = 0; r < Rows(); ++r)
        for (const int id : {RowAt(r).collected, RowAt(r).calibration, RowAt(r).collect})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(r < count ? TRUE : FALSE);
}

void CPointTableDlg::OnCountChosen() {
    EnableRows(PointCount());
    if (CWnd* read = GetDlgItem(layout_.readButton)) read->SetFocus();
}

void CPointTableDlg::ApplyRows(const std::map<int, std::string>& texts,
                               const std::map<int, std::optional<double>>& values, const std::map<int, bool>& enabled) {
    // Texts go in before values, so an edit named in both maps ends up with its value.
    for (const auto& [id, text] : texts) SetDlgItemText(id, text);
    for (const auto& [id, value] : values) {
        page::CDDLEdit* edit = Edit(id);
        if (edit == nullptr) continue;
        if (value) edit->SetFloat(FALSE, page::kAutoDecimals, *value);
        else edit->SetChangedText("");
    }
    for (const auto& [id, on] : enabled)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

void CPointTableDlg::StartWrite() {
    // Tested before TakeTypedTable, which would otherwise replace the kept table while a job is
    // still running.
    if (Job().IsBusy()) return;
    if (!TakeTypedTable()) return;
    StartPageJob(layout_.writeReadTask);
}

void CPointTableDlg::ContinueWrite(int readResult) {
    // 1 is the only good result; after any other the checks would lack what the read should have
    // brought.
    if (readResult != 1) {
        TellMessage(layout_.readFailedMessage);
        return;
    }
    // The question comes up only for a table that passed its checks, and any answer but yes ends
    // the write here.
    if (!TakeCheckedTable() || TellMessage(layout_.overwriteMessage) != IDYES) return;
    StartPageJob(layout_.writeTask);
}

void CPointTableDlg::RefuseText(const std::string& text) {
    const std::string caption = layout_.refusalCaption != nullptr ? layout_.refusalCaption : Link().GetLangText("error");
    ::MessageBox(GetSafeHwnd(), text, caption, MB_ICONERROR);
}

void CPointTableDlg::RefuseTyped(const page::TypedValue& refused, const std::string& field) {
    RefuseText(page::RefusalText(Link(), refused, field));
}

std::optional<std::pair<double, double>> CPointTableDlg::TypedRange() {
    // Text that is no number spreads nothing.
    const page::TypedValue lower = page::ReadTypedValue(GetDlgItemText(layout_.lowerRangeEdit));
    const page::TypedValue upper = page::ReadTypedValue(GetDlgItemText(layout_.upperRangeEdit));
    // The lower field is judged first and the first refusal returns, so two bad fields raise one
    // box, for the lower one.
    for (const auto& [typed, label] : {std::pair{&lower, layout_.lowerRangeLabel}, std::pair{&upper, layout_.upperRangeLabel}})
        if (!*typed) {
            RefuseTyped(*typed, page::FieldNameOfLabel(GetDlgItemText(label)));
            return std::nullopt;
        }
    return std::pair{*lower.value, *upper.value};
}

void CPointTableDlg::SpreadCalibration(int count, double lower, double upper, bool single) {
    // count points have count - 1 gaps: 5 points from 0 to 100 give a step of 25 and the values 0,
    // 25, 50, 75, 100. An upper value below the lower gives a falling series.
    const double step = (upper - lower) / (count - 1);
    for (int i = 0; i < count && i < Rows(); ++i) {
        // Worked out from lower for each row, not added up, so rounding errors don't build up down
        // the table.
        const double value = lower + i * step;
        if (page::CDDLEdit* e = Edit(RowAt(i).calibration))
            e->SetFloat(TRUE, page::kAutoDecimals, single ? static_cast<float>(value) : value);
    }
}

std::optional<std::string> CPointTableDlg::ChoosePointFile(bool save, const std::string& folder) {
    const std::string ext = layout_.fileExtension;
    const std::string pattern = "*." + ext;
    const std::string filter = pattern + "|" + pattern + "|" + pattern + "|" + pattern + "||";
    CFileDialog dialog(save ? FALSE : TRUE, ext.c_str(), pattern.c_str(),
                       save ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT : OFN_EXPLORER, filter.c_str(), this);
    // The dialog keeps only the pointer; folder belongs to the caller and outlives DoModal.
    if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK) return std::nullopt;
    return dialog.GetPathName();
}

std::vector<std::string> CPointTableDlg::CalibrationTexts(int count) {
    std::vector<std::string> values;
    for (int r = 0; r < count && r < Rows(); ++r) values.push_back(GetDlgItemText(RowAt(r).calibration));
    return values;
}

void CPointTableDlg::ShowLoadedPoints(int count, const std::vector<std::string>& values) {
    combo_.SelectByCode(count);
    // Every row is rewritten, so nothing of a longer earlier table stays behind; rows past the
    // count or past the end of values are emptied.
    for (int r = 0; r < Rows(); ++r) {
        const bool used = r < count;
        if (page::CDDLEdit* e = Edit(RowAt(r).collected)) e->SetChangedText("");
        if (page::CDDLEdit* e = Edit(RowAt(r).calibration))
            e->SetChangedText(used && r < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(r)] : "");
    }
    EnableRows(count);
}

// Only emptiness is tested, not whether the text is a number. row must lie within the table, as
// RowAt doesn't check it.
bool CPointTableDlg::CalibrationTyped(int row) {
    page::CDDLEdit* calibration = Edit(RowAt(row).calibration);
    return calibration != nullptr && !calibration->IsTextEmpty();
}

void CPointTableDlg::SetCollected(int row, double value) {
    if (page::CDDLEdit* collected = Edit(RowAt(row).collected)) collected->SetFloat(TRUE, page::kAutoDecimals, value);
}

}  // namespace trimkit
