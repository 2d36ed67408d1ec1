// The pages of this kind, each a variant of data and a window spec; every
// plug-in registers one of them.
#pragma once

#include "information/infor_dlg.h"

namespace information {

// The B711 pressure transmitters: the process-connection record.
const PageSpec& InformationPage03();
// The B712 flow transmitters: the installation record and the inspection
// record counted from 2000, with the displacer number.
const PageSpec& InformationPage02();
// The first B712 firmware: its own installation layout, the inspection dates
// as day, month and year, Chinese texts compiled in.
const PageSpec& InformationPage04();
// The B6A0 transmitters: the universal fields only.
const PageSpec& InformationPage05();
// The 73K5 level transmitters: as InformationPage02, opened by the service
// query and editable only with the service PIN accepted.
const PageSpec& InformationPage01();
// Every instrument: the universal settings, and the universal information.
const PageSpec& NormalSettingPage01();
const PageSpec& NormalInformationPage01();

// The variants, for tests that run the jobs without a window.
const Variant& InformationVariant(const PageSpec& spec);

}  // namespace information
