#pragma once

#include "synth.h"

#include <string>
#include <vector>

// The game's sounds, each as the file name the game knows it by and the voices that make it.
struct Sound {
    std::string file;
    std::vector<Voice> voices;
    double peakDbfs;
};

std::vector<Sound> gameSounds();
