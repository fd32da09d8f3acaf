#include "PARAMS/ParamRowBuilders.h"

// Groups whose rows are not written yet: their ids stay undefined (constructor values).
// Each definition goes away when its group's ParamRows file defines it.

