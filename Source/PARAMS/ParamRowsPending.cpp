#include "PARAMS/ParamRowBuilders.h"

// Groups whose rows are not written yet: their ids stay undefined (constructor values).
// Each definition goes away when its group's ParamRows file defines it.

void buildMacroRows (ParamTableBuilder&) {}
void buildEffectRows (ParamTableBuilder&) {}
void buildDynamicsRows (ParamTableBuilder&) {}
void buildMatrixParams (ParamTableBuilder&, int, const std::string&, int, int) {}
void buildOscillatorParams (ParamTableBuilder&, int, const std::string&, int, int) {}
void buildFilterParams (ParamTableBuilder&, int, const std::string&, int, int) {}
