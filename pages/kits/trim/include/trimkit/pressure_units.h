// The range units the pressure pages of the point-table kinds offer, as the
// instrument codes them.
#pragma once

#include "common/code_text.h"

namespace trimkit {

inline constexpr page::CodeText kPressureUnits[] = {
    {1, "inH20"},  {2, "inHg"},     {3, "ftH20"},    {4, "mmH20"},  {5, "mmHg"},  {6, "psi"},     {7, "bar"},
    {8, "mbar"},   {9, "g/cm2"},    {10, "kg/cm2"},  {11, "Pa"},    {12, "kPa"},  {13, "torr"},   {14, "atm"},
    {237, "MPa"},  {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {242, "ft4H20"}, {49, "mm"},
    {48, "cm"},    {45, "m"},       {44, "feet"},    {47, "inch"},  {32, "degC"}, {253, "Special"},
};

// The same with degF before Special (the 15-point pages).
inline constexpr page::CodeText kPressureUnitsWithDegF[] = {
    {1, "inH20"},  {2, "inHg"},     {3, "ftH20"},    {4, "mmH20"},  {5, "mmHg"},  {6, "psi"},     {7, "bar"},
    {8, "mbar"},   {9, "g/cm2"},    {10, "kg/cm2"},  {11, "Pa"},    {12, "kPa"},  {13, "torr"},   {14, "atm"},
    {237, "MPa"},  {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {242, "ft4H20"}, {49, "mm"},
    {48, "cm"},    {45, "m"},       {44, "feet"},    {47, "inch"},  {32, "degC"}, {33, "degF"},   {253, "Special"},
};

}  // namespace trimkit
