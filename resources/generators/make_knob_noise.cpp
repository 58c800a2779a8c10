// Writes the knob noise texture (see KnobNoise.h) to the file given as the only argument.

#include "KnobNoise.h"

#include <cstdio>
#include <string>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }

    const auto png = knob_noise::makePng();
    if (png.empty())
    {
        std::fprintf (stderr, "%s: compressing the image failed\n", argv[0]);
        return 1;
    }

    // Written whole or not at all: the build must never embed a truncated image.
    const std::string target = argv[1];
    const std::string temporary = target + ".part";
    auto* file = std::fopen (temporary.c_str(), "wb");
    if (file == nullptr)
    {
        std::fprintf (stderr, "%s: cannot write %s\n", argv[0], temporary.c_str());
        return 1;
    }

    const bool written = std::fwrite (png.data(), 1, png.size(), file) == png.size();
    if (std::fclose (file) != 0 || !written || std::rename (temporary.c_str(), target.c_str()) != 0)
    {
        std::fprintf (stderr, "%s: cannot write %s\n", argv[0], target.c_str());
        std::remove (temporary.c_str());
        return 1;
    }
    return 0;
}
