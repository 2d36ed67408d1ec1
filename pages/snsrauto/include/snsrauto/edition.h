// What sets one edition of the sensor auto-configuration page apart: its
// template, the sensor kinds it offers, its pictures, how it shows the
// excitation current and the amplification, and which sequences its
// auto-configure button runs.  An edition is data on the one page class.
#pragma once

#include "platform/ui/dialog.h"
#include "sensorcfg/page_views.h"
#include "sensorcfg/sequences.h"

#include <array>
#include <span>
#include <string>

namespace snsrauto {

// The sensor kinds, the placements of the parameter rows and the fixed
// texts are the sensor configuration pages' shared ones.
using sensorcfg::Kind;
using sensorcfg::kShownInPlace;
using sensorcfg::Literal;
using sensorcfg::Placement;

// One view per sensor kind: radios, picture, which rows are enabled
// (configure -1 leaves the auto-configure button as it is) and, in the
// editions that move them, where the rows go.
struct View {
    Kind kind;
    int workRadio;
    int typeRadio;
    std::array<int, 3> typesEnabled;
    sensorcfg::Diagram diagram;
    bool currentRow, amplificationRow, resistanceRow;
    int configure;
    std::span<const Placement> layout = {};
};

// A wiring picture: its bitmaps in the Chinese and the English set and the
// caption key.
struct Picture {
    sensorcfg::Diagram diagram;
    int chinese;
    int english;
    const char* captionKey;
};

// The instrument's sensor settings as the page shows them.
struct Settings {
    int workMode, excitationMode, excitationCode, amplification;
    float excitationCurrent;   // mA, where the 'D' reply carries it
};

// The typed total resistance of a resistor chain, checked by the page
// before any sequence runs.
struct ResistanceInput {
    bool present;
    double minOhms, maxOhms;
    // The refusal of a value outside the bounds: a text that names them.
    const char* outOfRangeKey = "err_tot_resistance_out_range";
};

struct PageEdition {
    const char* pageId;
    const DialogTemplate& (*dialogTemplate)();
    sensorcfg::Edition decoding;
    std::span<const View> views;
    std::span<const Picture> pictures;   // at most ten
    std::string (*currentText)(const Settings&);
    std::string (*amplificationText)(const Settings&);
    ResistanceInput resistance;
    // Runs the sequence of `kind` (ohms: the checked total resistance).
    int (*run)(Kind kind, const sensorcfg::SequenceContext& c, float ohms);
    // The enter-failure note and re-enter button.
    int enterNote = 3016, reEnterButton = 3015;
    // The enter read asks for the write protection before the settings.
    bool readWriteProtectFirst = true;
    // Texts: the dictionary's, or the template's captions and these
    // literals for every box and caption (keys not listed: the dictionary).
    std::span<const Literal> literals = {};
    // Radios whose pick empties the parameter edits.
    std::span<const int> clearingRadios = {};
    const char* pageIdCaption = "Note";
    // The enter read advances the progress after the device check only when
    // that took longer than this.
    int readProgressAfterMs = 50;
    // The dialog's own background painted in the page colour too.
    bool pageColouredDialog = false;
};

// The current as the base scale shows it (its 2 mA code as 2.000).
std::string BaseCurrentText(const Settings& s);

// The base transmitters' page, the T4 page and the 4917 transmitters' editions.
const PageEdition& BaseEdition();
const PageEdition& T4Edition();
const PageEdition& ChineseTextEdition();
const PageEdition& Tr4917Edition();
const PageEdition& Gc4917Edition();
// The step-class transmitters' page and its second build on the front end
// with the response-time setting.
const PageEdition& StepClassEdition();
const PageEdition& ResponseTimeEdition();

// The base page's template, and the four-kind template of the 4917 pages.
const DialogTemplate& PageTemplate();
const DialogTemplate& FourKindTemplate();

}  // namespace snsrauto
