// Module renderers whose processing is not built yet: each leaves the sound's block as it is,
// as a module switched off does. The walk already calls them in the sound's module order.

#include "ENGINE/DataManager.h"

void DataManager::renderRingRedux (int) {}
void DataManager::renderResonator (int) {}
void DataManager::renderDrivePre (int) {}
void DataManager::renderFilterDesign (int) {}
void DataManager::renderFilterFx (int) {}
void DataManager::renderFilterLadder (int) {}
void DataManager::renderFilterVa (int) {}
void DataManager::renderFilterFormant (int) {}
void DataManager::renderFilterFastSvf (int) {}
void DataManager::renderEq (int) {}
void DataManager::renderDrivePost (int) {}
void DataManager::renderSoftClipPre (int) {}
void DataManager::renderDistortion (int) {}
void DataManager::renderFlanger (int) {}
void DataManager::renderPhaser (int) {}
void DataManager::renderCompressor (int) {}
void DataManager::renderSmoothFilter (int) {}
void DataManager::renderDelay (int) {}
void DataManager::renderReverb (int) {}
void DataManager::renderDcFilter (int) {}
void DataManager::renderLimiter (int) {}
void DataManager::renderSoftClipPost (int) {}
