// ClonePage01: ClonePage12 on the 73K5 tree, entered by the instrument's
// service state.
#include "clone/clone_dlg.h"

#include "common/page_registration.h"

namespace {

class CH73K5CloneDlg : public clonepage::CHCloneDlg {
public:
    using CHCloneDlg::CHCloneDlg;
    static const char* GetRuntimeClassName() { return "CH73K5CloneDlg"; }
};

struct Registration {
    Registration() {
        static clonepage::CloneData data(clonepage::ClonePage01());
        page::RegisterJobPage<CH73K5CloneDlg>(data, clonepage::ClonePage01());
    }
};
const Registration registration;

}  // namespace
