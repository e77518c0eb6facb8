// neatly_synth: writes the game's sound clips. Run by the build (see CMakeLists.txt).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "clips.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return synth::runTool(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "neatly_synth: " << e.what() << "\n";
        return 1;
    }
}
