// lumbra-render: renders an audio file through the Lumbra VST3 module (see Render.h and
// `lumbra-render --help`). Exit status 0 on success, 1 on bad input or a failed render, 2 on
// a bad command line.

#include "ChildUsage.h"
#include "OutputFile.h"
#include "Render.h"

#include <iostream>

// Turns the command line into one options object and carries out the single job it names. Help,
// listing, the test signal and the screenshot each print their result and return from inside the
// switch; a render leaves the switch and runs at the end. The helpers report failure as a string,
// where empty means success, and this code turns that string into a message on stderr and an exit
// status.
int main (int argc, char** argv)
{
    // First, before any thread starts: an interrupted render leaves no temporary file.
    lumbra_host::OutputFile::removeTemporaryOnSignals();
    // For the tests that measure a render's memory: the peak as the process ends.
    lumbra_host::reportPeakAtExit();
    // Lives until main returns, by whichever path, so JUCE stays initialised for all the work
    // below; this thread becomes its message thread.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    // Starts at 1 because argv[0] is the program's name: for "lumbra-render --help", args holds
    // just "--help".
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    lumbra_host::RenderOptions options;
    if (const auto error = lumbra_host::parseArguments (args, options); error.isNotEmpty())
    {
        // The usage goes to stderr here, but to stdout when asked for, so a bad command line
        // leaves stdout empty.
        std::cerr << "lumbra-render: " << error << "\n\n" << lumbra_host::usage() << std::endl;
        return 2;
    }

    using Mode = lumbra_host::RenderOptions::Mode;
    switch (options.mode)
    {
        case Mode::Help:
            std::cout << lumbra_host::usage() << std::endl;
            return 0;

        case Mode::List:
        {
            juce::String text;
            // On an error, whatever text holds is dropped and stdout stays empty.
            if (const auto error = lumbra_host::listPlugin (options, text); error.isNotEmpty())
            {
                std::cerr << "lumbra-render: " << error << std::endl;
                return 1;
            }
            std::cout << text << std::endl;
            return 0;
        }

        case Mode::Generate:
            if (const auto error = lumbra_host::writeTestSignal (options); error.isNotEmpty())
            {
                std::cerr << "lumbra-render: " << error << std::endl;
                return 1;
            }
            std::cout << "Wrote a stereo test signal to " << options.output.getFullPathName() << std::endl;
            return 0;

        case Mode::Screenshot:
        {
            lumbra_host::ScreenshotReport report;
            const auto error = lumbra_host::takeScreenshot (options, report);
            // Tested before the error, so a warning is shown even when the screenshot fails; alone
            // it leaves the exit status at 0.
            if (report.warning.isNotEmpty())
                std::cerr << "lumbra-render: " << report.warning << std::endl;
            if (error.isNotEmpty())
            {
                std::cerr << "lumbra-render: " << error << std::endl;
                return 1;
            }
            std::cout << "Wrote a " << report.width << "x" << report.height << " screenshot of the editor of "
                      << options.plugin.getFullPathName() << " to " << options.output.getFullPathName() << std::endl;
            return 0;
        }

        case Mode::Render:
            // Leaves only the switch; the render follows it.
            break;
    }

    lumbra_host::RenderReport report;
    const auto error = lumbra_host::render (options, report);
    if (report.warning.isNotEmpty())
        std::cerr << "lumbra-render: " << report.warning << std::endl;
    if (error.isNotEmpty())
    {
        std::cerr << "lumbra-render: " << error << std::endl;
        return 1;
    }

    std::cout << "Rendered " << report.samples << " samples (" << report.channels << " channels, " << report.rate
              << " Hz, latency " << report.latency << " samples compensated) through "
              << options.plugin.getFullPathName() << " into " << options.output.getFullPathName() << std::endl;
    return 0;
}
