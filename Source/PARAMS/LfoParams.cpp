#include "PARAMS/ParamRowBuilders.h"

void buildLfoParams (ParamTableBuilder&, int, const std::string&, int, int) {}
