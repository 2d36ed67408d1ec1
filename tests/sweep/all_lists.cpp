/*
 * Joins the page lists of the separate kinds into one vector, built anew on each call; the
 * bad-value test makes its cases from it, so a kind left out here gets none there.
 */
#include "sweep_list.h"

namespace sweep {

std::vector<KindList> AllKindLists() {
    return {AdditionalSweepList(),   BasicsetSweepList(),  CloneSweepList(),      Float73k5SweepList(),
            FloatPropertiesSweepList(), InformationSweepList(), LinearisationSweepList(), LinetrimSweepList(),
            ManualcfgSweepList(),    MonitorSweepList(),   ParametersSweepList(), PrintinfoSweepList(),
            RerangeSweepList(),      ReviewSweepList(),    SelftestSweepList(),   SnsrautoSweepList(),
            TemptrimSweepList(),     TrimSweepList(),      UsertrimSweepList(),   VortexSweepList(),
            VortexUsertrimSweepList()};
}

}  // namespace sweep
