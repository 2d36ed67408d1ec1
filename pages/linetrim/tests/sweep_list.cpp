// The writes of the linetrim pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList LinetrimSweepList() {
    return {"linetrim",
            {
                {"LineTrimPage01",
                 {
                     {19068,
                      {Real(19070, 19091),
                       Real(19071, 19092)}},
                 }},
                {"LineTrimPage02",
                 {
                     {19068,
                      {Real(19070, 19091),
                       Real(19071, 19092)}},
                 }},
                {"LineTrimPage03",
                 {
                     {19068,
                      {Real(19070, 19091),
                       Real(19071, 19092)}},
                 }},
                {"LineTrimPage04",
                 {
                     {19068,
                      {Real(19070, 19091),
                       Real(19071, 19092)}},
                 }},
                {"LineTrimPage05",
                 {
                     {19068,
                      {Real(19070, 19091),
                       Real(19071, 19092)}},
                 }},
                {"LineTrimPage06",
                 {
                     {19068,
                      {Real(19070, 19091),
                       Real(19071, 19092)}},
                 }},
                {"LineTrimPage07",
                 {
                     {19068,
                      {Real(19070, 19091),
                       Real(19071, 19092)}},
                 }},
                {"LineTrimPage08",
                 {
                     {19068,
                      {Real(19070, 19091),
                       Real(19071, 19092)}},
                 }},
                {"LineTrimPage09",
                 {
                     {19068,
                      {Real(19070, 19091),
                       Real(19071, 19092)}},
                 }},
            }};
}

}  // namespace sweep
