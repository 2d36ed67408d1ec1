// The code tables of the maker's construction record: one table per
// property, each in Chinese and in English (texts the instrument's code
// stands for).  A combo box lists the rows in table order with the code as
// item data.
#pragma once

#include "common/code_text.h"

namespace information {

struct CodeTables {
    page::CodeTextTable chinese;
    page::CodeTextTable english;
    page::CodeTextTable For(bool englishLanguage) const { return englishLanguage ? english : chinese; }
};

// The process-connection record of the pressure transmitters.
namespace process {
const CodeTables& RemoteSealType();
const CodeTables& RemoteSealIsolator();
const CodeTables& FlangeType();
const CodeTables& ORingMaterial();
const CodeTables& DrainVentMaterial();
const CodeTables& ModuleIsolator();
const CodeTables& RemoteSealFill();
const CodeTables& NumberOfSeals();
const CodeTables& FlangeMaterial();
const CodeTables& MeterInstallation();
const CodeTables& ModuleFill();
}  // namespace process

// The installation record of the flow and level instruments.  The first
// firmware of the flow transmitters has its own working-pressure and
// explosion-proof tables (Chinese only; the English side repeats them).
namespace installation {
const CodeTables& Mode();
const CodeTables& WorkingPressure();
const CodeTables& WorkingPressureFirst();
const CodeTables& MediumTemperature();
const CodeTables& InterfaceType();
const CodeTables& TubeMaterial();
const CodeTables& TubeType();
const CodeTables& ExplosionProof();
const CodeTables& ExplosionProofFirst();
}  // namespace installation

// Polling addresses 0 to 15, code = address.
const CodeTables& PollingAddresses();
// The output's transfer function: linear or square root.
const CodeTables& TransferFunctions();
// The engineering units of the range and the sensor limits (177 rows).
const CodeTables& RangeUnits();

}  // namespace information
