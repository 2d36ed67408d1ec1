// PrintInfoPage01: the verification record of a pressure transmitter, printed
// through a preview.
#include "printinfo/printinfo_dlg.h"

namespace {

const printinfo::PrintInfoPage page;

}  // namespace
