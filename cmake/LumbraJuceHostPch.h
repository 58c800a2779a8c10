// The JUCE modules of lumbra_juce_host, precompiled for its users when LUMBRA_PRECOMPILE_JUCE is on.
#include "LumbraJucePch.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
