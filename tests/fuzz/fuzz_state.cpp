// The host's saved state: a block in the layout AudioProcessor::copyXmlToBinary writes, or
// the state's text, restored into a fresh manager.

#include "FuzzManager.h"

using namespace lumbra_fuzz;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    std::unique_ptr<juce::XmlElement> state;
    if (size >= 4 && juce::ByteOrder::littleEndianInt (data) == 0x21324356)
    {
        state = SafeXml::parseBinary (data, size);
    }
    else
    {
        juce::String text;
        if (!asText (data, size, text))
            return 0;
        state = SafeXml::parse (text);
    }
    if (state == nullptr)
        return 0;

    auto m = makeManager();
    if (!m->loadState (*state))
        return 0;

    requireStateReadsBack (*m);
    exerciseHistory (*m);
    requireStateReadsBack (*m);
    return 0;
}
