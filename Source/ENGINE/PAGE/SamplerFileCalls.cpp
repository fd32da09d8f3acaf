// The oscillators' sampler file actions the parameter page and the editing services ask for.
// The sampler slots' file loading is not built yet: each action says so on the help line and
// leaves the slot as it is.

#include "ENGINE/DataManager.h"

namespace
{
    void notBuilt (DataManager& e)
    {
        e.fireEditor (e.onHelpText, juce::String ("Sampler files are not loaded in this build."), true);
    }
}

void DataManager::stepSamplerFile (int, int, int)    { notBuilt (*this); }
void DataManager::reloadSamplerFile (int, int)        { notBuilt (*this); }
void DataManager::chooseSamplerFile (int, int)        { notBuilt (*this); }
