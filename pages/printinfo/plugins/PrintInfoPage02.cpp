// PrintInfoPage02: the verification record on two record forms, evaluated
// and written into a .docx report template.
#include "printinfo/template_page.h"

namespace {

const printinfo::TemplatePage page;

}  // namespace
