#include "PARAMS/ParamRowBuilders.h"

void buildGlobalSoundRows (ParamTableBuilder&) {}
void buildSequencerGlobalRows (ParamTableBuilder&) {}
