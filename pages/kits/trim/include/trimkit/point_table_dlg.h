// The point-table page dialog: a table of rows (a collected value, a
// calibration value, a collect button), a point-count combo that enables the
// rows it counts, the write in two jobs (what was typed checked before any
// frame, a read job, then the checks with what it brought, the question and
// the write job), the calibration values spread evenly over the typed range,
// the point file saved and loaded, and the collection dialog for a row.
// A kind gives its layout as data and its checks, texts and sequences
// through the few functions below.
#pragma once

#include "common/collect_dialog.h"
#include "common/ddl_controls.h"
#include "trimkit/trim_page_dlg.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trimkit {

// One row of the point table.
struct PointRow {
    int collected;
    int calibration;
    int collect;
};

// The controls the shared flow works on, and the point file's extension.
struct PointTableLayout {
    std::vector<PointRow> rows;   // the rows the page has, first to last
    int countCombo;
    int readButton;
    int lowerRangeEdit;
    int upperRangeEdit;
    int lowerRangeLabel;
    int upperRangeLabel;
    const char* fileExtension;    // without the dot: "ltf"
    int writeReadTask;            // the write's read before its checks
    int writeTask;                // the write itself
    int readFailedMessage;        // the kind's messages (TellMessage) when that read failed
    int overwriteMessage;         // and for the question before the write
    const char* refusalCaption = nullptr;   // a refusal box's fixed caption (none: the dictionary's "error")
};

class CPointTableDlg : public CTrimPageDlg {
public:
    CPointTableDlg(const DialogTemplate& dialogTemplate, const TrimPageIds& ids, const char* pageId,
                   PointTableLayout layout);

protected:
    void DoDataExchange(CDataExchange* dx) override;

    page::CDDLComboBox& Combo() { return combo_; }
    int PointCount() const { return combo_.GetSelectedCode(); }
    int Rows() const { return static_cast<int>(layout_.rows.size()); }
    const PointRow& RowAt(int r) const { return layout_.rows[static_cast<std::size_t>(r)]; }
    // The value edits of every row, for the page's value cursor.
    std::vector<int> RowEdits() const;

    // The count chosen in the combo: its rows enabled, the rest not, the
    // focus on the read button.
    void OnCountChosen();
    void EnableRows(int count);

    // What a sequence left for the rows: texts, values (none: emptied as
    // typed), enabling.
    void ApplyRows(const std::map<int, std::string>& texts, const std::map<int, std::optional<double>>& values,
                   const std::map<int, bool>& enabled);
    // The count and the rows' texts and values as the edits hold them.
    template <class Input>
    void SnapshotRows(Input& in) {
        in.count = PointCount();
        for (int r = 0; r < Rows(); ++r) {
            if (page::CDDLEdit* e = Edit(RowAt(r).collected)) {
                in.collectedText[static_cast<std::size_t>(r)] = e->GetWindowText();
                in.collected[static_cast<std::size_t>(r)] = e->GetFloat();
            }
            if (page::CDDLEdit* e = Edit(RowAt(r).calibration)) {
                in.calibrationText[static_cast<std::size_t>(r)] = e->GetWindowText();
                in.calibration[static_cast<std::size_t>(r)] = e->GetFloat();
            }
        }
    }

    // The write: TakeTypedTable keeps what was typed (false: refused and
    // told, no frame); after the read job TakeCheckedTable keeps the table
    // to send (false: refused and told), then the question.
    void StartWrite();
    void ContinueWrite(int readResult);
    virtual bool TakeTypedTable() = 0;
    virtual bool TakeCheckedTable() = 0;
    // The kind's own message box for `message` (about a point when one is given); its answer.
    virtual int TellMessage(int message, int point = 0) = 0;

    // A kind's refusal (its own message about a point, or with `text` set
    // the typed-value rule's refusal naming the field), told; false when
    // there is none.
    template <class Refusal>
    bool ShowRefusal(const std::optional<Refusal>& refusal) {
        if (!refusal) return false;
        if (refusal->text.empty()) TellMessage(static_cast<int>(refusal->message), refusal->point);
        else RefuseText(refusal->text);
        return true;
    }

    // A value the typed-value rule refused, told naming its field.
    void RefuseTyped(const page::TypedValue& refused, const std::string& field);
    void RefuseText(const std::string& text);

    // The range edits' texts as typed, each refusal told naming its label;
    // then the calibration values of the first `count` rows spread evenly
    // from lower to upper (as single-precision numbers where `single`).
    std::optional<std::pair<double, double>> TypedRange();
    void SpreadCalibration(int count, double lower, double upper, bool single);

    // The point file's path as the user chose it (none: cancelled), the
    // dialog opened in `folder` when one is given.
    std::optional<std::string> ChoosePointFile(bool save, const std::string& folder = {});
    // The calibration texts of the first `count` rows.
    std::vector<std::string> CalibrationTexts(int count);
    // A loaded file's count and values on the page (the collected values
    // emptied); the reader has taken the file whole.
    void ShowLoadedPoints(int count, const std::vector<std::string>& values);

    // Whether the row's calibration value is typed, which a collection needs.
    bool CalibrationTyped(int row);
    // The reading OK took, typed into the row's collected value.
    void SetCollected(int row, double value);

private:
    PointTableLayout layout_;
    page::CDDLComboBox combo_;
};

}  // namespace trimkit
