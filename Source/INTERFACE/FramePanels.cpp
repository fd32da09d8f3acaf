#include "INTERFACE/FramePanels.h"
#include "ENGINE/DataManager.h"

