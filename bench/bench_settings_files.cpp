// What the readers of outside files cost: a normal file of each kind beside the worst ones the
// reader accepts (each shape pushed to the bounds the reader enforces), so that a bound that
// lets a stall through shows at once.
//
// - SettingsFile/Lumbra.conf/<shape>: creating the product's processor with that
//   "Lumbra.conf" in the maker folder (its stored presets and the shared configuration copy are
//   read), "global.conf" as the processor leaves it.
// - SettingsFile/global.conf/<shape>: the same with that "global.conf".
// - SettingsFile/help.json/<shape>: the hover help's content with that user help file, read
//   afresh (the file is written again before each run, so no cache answers).
// - SettingsFile/state/<shape>: a host restoring that state into a running processor.
// - SettingsFile/paste/<shape>: pasting that text into a running processor.
//
// "accepted" is 1 when the reader takes the file (0: it was refused, and the time is that of
// finding out).
//
// Shapes: normal (what the product writes: 20 user presets, the snap lists, shortcuts; a help
// file for every control; a state with a full undo history), names (as many distinct element
// and attribute names as the bounds let through), attributes (as many attributes as fit, all
// of one name), records (as many preset records of one number as fit), fatRecords (a record
// for every slot with as many attributes as one element may carry), elements (as many empty
// elements as allowed), text and entities (one element's text filling the file, plain or
// "&amp;"), references and lessThan (one attribute value filling the file with "&#x10FFFF;" or
// "&lt;", references the parser used to copy the value for, each), ampersands (one value of as
// many "&amp;" as the bound of what the parser may copy for them admits, then a value of
// "&#x10FFFF;" filling the file), keys (help: as many object members as allowed), values (help:
// an array of numbers filling the file).
//
// Run with a HOME of its own (HOME=$(mktemp -d)); the files are removed after each benchmark.

#include "ConfigFile.h"
#include "LumbraParameters.h"
#include "PluginProcessor.h"
#include "SafeXml.h"
#include "help/HelpContent.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace
{
juce::File makerFile (const juce::String& name) { return juce::File (ParamList::getConfigFileFullPath (name)); }

//==============================================================================
// Shapes of XML text within the bounds

// A name from a number: letters only, four or more characters.
juce::String nameFor (int n)
{
    juce::String s;
    do
    {
        s << juce::String::charToString (juce::juce_wchar ('a' + n % 26));
        n /= 26;
    } while (n > 0);
    return s.paddedLeft ('q', 4);
}

// Elements under the root holding as many distinct attribute names as the bounds let through.
juce::String namesDocument (const SafeXml::Limits& limits, const juce::String& root)
{
    std::string text = "<" + root.toStdString() + ">";
    const size_t budget = limits.maxBytes - 64;
    int n = 0;
    int attributes = 0;
    // The root's name is one of them.
    for (int e = 0; e + 2 < limits.maxElements && text.size() + 64 < budget && n + 2 < limits.maxNames; ++e)
    {
        text += "<" + nameFor (n++).toStdString();
        for (int a = 0; a < limits.maxAttributes && attributes < limits.maxTotalAttributes && text.size() + 64 < budget &&
                        n + 1 < limits.maxNames;
             ++a, ++attributes)
            text += " " + nameFor (n++).toStdString() + "=\"\"";
        text += "/>";
    }
    return juce::String::fromUTF8 ((text + "</" + root.toStdString() + ">").c_str());
}

// As many attributes of one name as fit, on as few elements as the bounds allow.
juce::String attributesDocument (const SafeXml::Limits& limits, const juce::String& root)
{
    std::string text = "<" + root.toStdString() + ">";
    const size_t budget = limits.maxBytes - 64;
    int attributes = 0;
    for (int e = 0; e + 2 < limits.maxElements && text.size() + 64 < budget && attributes < limits.maxTotalAttributes; ++e)
    {
        text += "<x";
        for (int a = 0; a < limits.maxAttributes && attributes < limits.maxTotalAttributes && text.size() + 64 < budget;
             ++a, ++attributes)
            text += " a=\"\"";
        text += "/>";
    }
    return juce::String::fromUTF8 ((text + "</" + root.toStdString() + ">").c_str());
}

// As many empty elements of one name as the bounds allow.
juce::String elementsDocument (const SafeXml::Limits& limits, const juce::String& root)
{
    std::string text = "<" + root.toStdString() + ">";
    for (int e = 0; e + 2 < limits.maxElements && text.size() + 64 < limits.maxBytes; ++e)
        text += "<s/>";
    return juce::String::fromUTF8 ((text + "</" + root.toStdString() + ">").c_str());
}

// One element whose text fills the file: plain characters, or entities to decode.
juce::String textDocument (const SafeXml::Limits& limits, const juce::String& root, const std::string& unit)
{
    std::string text = "<" + root.toStdString() + "><t>";
    while (text.size() + unit.size() + 64 < limits.maxBytes)
        text += unit;
    return juce::String::fromUTF8 ((text + "</t></" + root.toStdString() + ">").c_str());
}

// One attribute value filling the file with a reference; with ampersands, a value of as many
// "&amp;" as the bound on what the parser copies for references admits goes first.
juce::String referencesDocument (const SafeXml::Limits& limits, const juce::String& root, const std::string& unit,
                                 bool ampersands)
{
    std::string text = "<" + root.toStdString() + "><t";
    if (ampersands)
    {
        // The i-th ampersand costs the i bytes read before it.
        text += " a=\"";
        for (size_t i = 0, cost = 0; cost + i <= limits.maxReferenceCost; cost += i++)
            text += "&amp;";
        text += "\"";
    }
    text += " v=\"";
    while (text.size() + unit.size() + 64 < limits.maxBytes)
        text += unit;
    return juce::String::fromUTF8 ((text + "\"/></" + root.toStdString() + ">").c_str());
}

// The text of one preset record's values for the product's parameters.
juce::String productValues (const ParamManager& pm)
{
    juce::String text;
    for (int i = 0; i < pm.getNumParams(); ++i)
        text << " " << pm[i]->getInternalName() << "=\"" << pm[i]->logicalToText (pm[i]->getDefaultValue()) << "\"";
    return text;
}

// As many records numbered 1000 (the first user slot) as fit, each with every product value.
juce::String recordsDocument (const SafeXml::Limits& limits, const ParamManager& pm, const juce::String& root,
                              const juce::String& inner)
{
    const auto values = productValues (pm).toStdString();
    std::string text = "<" + root.toStdString() + ">" + inner.toStdString() + "<presets>";
    const size_t budget = limits.maxBytes - 256;
    int attributes = 0;
    for (int e = 0; e + 4 < limits.maxElements && text.size() + values.size() + 64 < budget &&
                    attributes + pm.getNumParams() + 2 < limits.maxTotalAttributes;
         ++e, attributes += pm.getNumParams() + 2)
        text += "<preset _No_=\"1000\" _Name_=\"r\"" + values + "/>";
    return juce::String::fromUTF8 ((text + "</presets></" + root.toStdString() + ">").c_str());
}

// A record for every slot of the bank, each carrying the product values and then as many
// further attributes as one element may hold, and a "logical" child of the same size.
juce::String fatRecordsDocument (const SafeXml::Limits& limits, const ParamManager& pm, const juce::String& root,
                                 const juce::String& inner)
{
    const auto values = productValues (pm);
    const int records = pm.getNumPresets();
    const int perElement = juce::jmin (limits.maxAttributes - pm.getNumParams() - 2,
                                       int ((limits.maxBytes - 4096) / size_t (2 * records) / 6),
                                       limits.maxTotalAttributes / (2 * records) - pm.getNumParams() - 2);
    juce::String filler;
    for (int a = 0; a < perElement; ++a)
        filler << " z=\"\"";
    juce::String text;
    text << "<" << root << ">" << inner << "<presets>";
    for (int r = 0; r < records; ++r)
        text << "<preset _No_=\"" << pm.presetIndexToAttribute (r) << "\" _Name_=\"r\"" << filler << values
             << "><logical" << filler << "/></preset>";
    return text << "</presets></" << root << ">";
}

//==============================================================================
// The product

struct Files
{
    Files()
    {
        UberParamManager::cleanupLastInstance();
        for (const char* name : {"Lumbra.conf", "global.conf", "Lumbra_help.json"})
            makerFile (name).deleteFile();
    }
    ~Files()
    {
        UberParamManager::cleanupLastInstance();
        for (const char* name : {"Lumbra.conf", "global.conf", "Lumbra_help.json"})
            makerFile (name).deleteFile();
    }
};

// What the product writes over a session: 20 user presets, the snap lists, shortcuts, scale.
void writeNormalSettings()
{
    LumbraProcessor p;
    auto& uber = p.m_paramManager;
    uber.dumpSnapValues (true);
    for (int i = 0; i < LumbraParameters::NUM_USER_PRESETS; ++i)
    {
        uber.changeParameterFromUI (0, float (i) / 20.0f);
        uber.addUserPresetFromUI ("Preset " + juce::String (i));
    }
    uber.setConfigValue ("ui_scale", "scale", "1.25");
    uber.setConfigValue ("theme", "selected", "Classic");
    for (int i = 0; i < 40; ++i)
    {
        uber.setConfigValue ("shortcuts", "action_" + juce::String (i), "ctrl + " + juce::String (i));
        uber.setConfigValue ("shortcuts", "action_" + juce::String (i) + "_enabled", "1");
    }
}

juce::String normalState()
{
    LumbraProcessor p;
    auto& uber = p.m_paramManager;
    for (int i = 0; i < 300; ++i)
    {
        uber.setClock ([i] { return juce::uint32 (1000 * i); });
        uber.changeParameterFromUI (i % 10, float (i % 7) / 7.0f);
    }
    juce::XmlElement state (QuorvaneLabsAudioProcessor::getStateTag());
    uber.saveState (state);
    return state.toString();
}

juce::String normalPaste()
{
    LumbraProcessor p;
    return p.m_paramManager.getCopyText (QuorvaneLabsAudioProcessor::getStateTag());
}

juce::MemoryBlock binaryOf (const juce::String& text)
{
    juce::MemoryBlock block;
    const auto utf8 = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();
    block.append ("VC2!", 4);
    const juce::uint32 length = juce::ByteOrder::swapIfBigEndian (juce::uint32 (size + 1));
    block.append (&length, 4);
    block.append (utf8, size + 1);
    return block;
}

//==============================================================================
// Help files

juce::String normalHelp()
{
    auto object = std::make_unique<juce::DynamicObject>();
    auto help = std::make_unique<juce::DynamicObject>();
    for (const char* key : {"button_active", "button_lr", "button_ms", "button_depth", "button_timing", "button_target",
                            "button_delta", "button_theme", "button_vovozad", "slider_depth", "slider_bands",
                            "slider_timing", "slider_target", "slider_width", "button_pre", "slider_vovozad",
                            "slider_handle_freq", "slider_handle_value", "spectrum_area"})
    {
        auto entry = std::make_unique<juce::DynamicObject>();
        entry->setProperty ("title", juce::String (key).toUpperCase());
        entry->setProperty ("description", juce::String::repeatedString ("A sentence of help text. ", 12));
        help->setProperty (key, entry.release());
    }
    object->setProperty ("help", help.release());
    return juce::JSON::toString (juce::var (object.release()));
}

// An array of as many numbers as fit in the file.
juce::String valuesHelp (juce::int64 maxBytes)
{
    std::string text = "{\"help\":{},\"pad\":[0";
    while (text.size() + 8 < (size_t)maxBytes)
        text += ",0";
    return juce::String::fromUTF8 ((text + "]}").c_str());
}

// One object with as many members as fit in the file.
juce::String keysHelp (juce::int64 maxBytes, int maxKeys)
{
    std::string text = "{\"help\":{";
    for (int n = 0; text.size() + 32 < (size_t)maxBytes && n + 1 < maxKeys; ++n)
        text += (n > 0 ? ",\"" : "\"") + nameFor (n).toStdString() + "\":0";
    return juce::String::fromUTF8 ((text + "}}").c_str());
}

//==============================================================================
// Benchmarks

void run (benchmark::State& state, const std::function<void()>& once)
{
    for (auto _ : state)
        once();
}

void registerAll()
{
    const auto limits = ConfigFile::getFileLimits();
    const SafeXml::Limits stateLimits;
    SafeXml::Limits pasteLimits;
    pasteLimits.maxBytes = UberParamManager::MAX_PASTE_BYTES;
    const juce::String tag = QuorvaneLabsAudioProcessor::getStateTag();

    // Makers run inside the benchmark, with JUCE set up and an empty maker folder.
    using Maker = std::function<juce::String()>;
    auto withProduct = [] (std::function<juce::String (const ParamManager&)> make) -> Maker
    {
        return [make]
        {
            LumbraProcessor p;
            return make (p.getParamManager());
        };
    };

    // The settings files: normal ones as the product leaves them, and the worst shapes.
    struct ConfCase
    {
        const char* file;
        const char* shape;
        Maker make;
    };
    const auto normalFile = [] (const char* file) -> Maker
    {
        return [file]
        {
            writeNormalSettings();
            return makerFile (file).loadFileAsString();
        };
    };
    const ConfCase confCases[] = {
        {"Lumbra.conf", "normal", normalFile ("Lumbra.conf")},
        {"Lumbra.conf", "names", [=] { return namesDocument (limits, "QuorvaneLabs"); }},
        {"Lumbra.conf", "attributes", [=] { return attributesDocument (limits, "QuorvaneLabs"); }},
        {"Lumbra.conf", "records",
         withProduct ([=] (const ParamManager& pm) { return recordsDocument (limits, pm, "QuorvaneLabs", {}); })},
        {"Lumbra.conf", "fatRecords",
         withProduct ([=] (const ParamManager& pm) { return fatRecordsDocument (limits, pm, "QuorvaneLabs", {}); })},
        {"Lumbra.conf", "elements", [=] { return elementsDocument (limits, "QuorvaneLabs"); }},
        {"Lumbra.conf", "text", [=] { return textDocument (limits, "QuorvaneLabs", "x"); }},
        {"Lumbra.conf", "entities", [=] { return textDocument (limits, "QuorvaneLabs", "&amp;"); }},
        {"Lumbra.conf", "references", [=] { return referencesDocument (limits, "QuorvaneLabs", "&#x10FFFF;", false); }},
        {"Lumbra.conf", "lessThan", [=] { return referencesDocument (limits, "QuorvaneLabs", "&lt;", false); }},
        {"Lumbra.conf", "ampersands", [=] { return referencesDocument (limits, "QuorvaneLabs", "&#x10FFFF;", true); }},
        {"global.conf", "normal", normalFile ("global.conf")},
        {"global.conf", "names", [=] { return namesDocument (limits, "QuorvaneLabs"); }},
        {"global.conf", "attributes", [=] { return attributesDocument (limits, "QuorvaneLabs"); }},
        {"global.conf", "elements", [=] { return elementsDocument (limits, "QuorvaneLabs"); }},
        {"global.conf", "entities", [=] { return textDocument (limits, "QuorvaneLabs", "&amp;"); }},
        {"global.conf", "references", [=] { return referencesDocument (limits, "QuorvaneLabs", "&#x10FFFF;", false); }},
        {"global.conf", "lessThan", [=] { return referencesDocument (limits, "QuorvaneLabs", "&lt;", false); }},
        {"global.conf", "ampersands", [=] { return referencesDocument (limits, "QuorvaneLabs", "&#x10FFFF;", true); }},
    };
    for (const auto& c : confCases)
        benchmark::RegisterBenchmark ((juce::String ("SettingsFile/") + c.file + "/" + c.shape).toRawUTF8(),
                                      [make = c.make, file = juce::String (c.file)] (benchmark::State& st)
                                      {
                                          juce::ScopedJuceInitialiser_GUI juce;
                                          Files f;
                                          const auto text = make();
                                          Files again;
                                          makerFile (file).getParentDirectory().createDirectory();
                                          makerFile (file).replaceWithText (text, false, false, nullptr);
                                          st.counters["bytes"] = double (text.getNumBytesAsUTF8());
                                          st.counters["accepted"] = ConfigFile::parseFile (makerFile (file)) != nullptr;
                                          run (st,
                                               []
                                               {
                                                   UberParamManager::cleanupLastInstance();
                                                   LumbraProcessor p;
                                                   benchmark::DoNotOptimize (p.getCurrentProgram());
                                               });
                                      })
            ->Unit (benchmark::kMillisecond)
            ->Iterations (1);

    const std::vector<std::pair<const char*, Maker>> helpShapes = {
        {"normal", [] { return normalHelp(); }},
        {"keys", [] { return keysHelp (HelpContent::UserFileLimits().maxBytes, HelpContent::UserFileLimits().maxKeys); }},
        {"values", [] { return valuesHelp (HelpContent::UserFileLimits().maxBytes); }},
    };
    for (const auto& [name, make] : helpShapes)
        benchmark::RegisterBenchmark ((juce::String ("SettingsFile/help.json/") + name).toRawUTF8(),
                                      [make = make] (benchmark::State& st)
                                      {
                                          juce::ScopedJuceInitialiser_GUI juce;
                                          Files f;
                                          const auto text = make();
                                          st.counters["bytes"] = double (text.getNumBytesAsUTF8());
                                          const auto file = makerFile ("Lumbra_help.json");
                                          file.getParentDirectory().createDirectory();
                                          for (auto _ : st)
                                          {
                                              st.PauseTiming();
                                              file.deleteFile();
                                              file.replaceWithText (text, false, false, nullptr);
                                              st.ResumeTiming();
                                              HelpContent content (HelpContent::Sources::embedded (file));
                                              st.counters["accepted"] = content.getUserFileError().isEmpty();
                                          }
                                      })
            ->Unit (benchmark::kMillisecond)
            ->Iterations (1);

    const std::vector<std::pair<const char*, Maker>> stateShapes = {
        {"normal", [] { return normalState(); }},
        {"names", [=] { return namesDocument (stateLimits, tag); }},
        {"attributes", [=] { return attributesDocument (stateLimits, tag); }},
        {"records", withProduct ([=] (const ParamManager& pm) { return recordsDocument (stateLimits, pm, tag, {}); })},
        {"elements", [=] { return elementsDocument (stateLimits, tag); }},
        {"entities", [=] { return textDocument (stateLimits, tag, "&amp;"); }},
        {"references", [=] { return referencesDocument (stateLimits, tag, "&#x10FFFF;", false); }},
        {"lessThan", [=] { return referencesDocument (stateLimits, tag, "&lt;", false); }},
        {"ampersands", [=] { return referencesDocument (stateLimits, tag, "&#x10FFFF;", true); }},
    };
    for (const auto& [name, make] : stateShapes)
        benchmark::RegisterBenchmark ((juce::String ("SettingsFile/state/") + name).toRawUTF8(),
                                      [make = make] (benchmark::State& st)
                                      {
                                          juce::ScopedJuceInitialiser_GUI juce;
                                          Files f;
                                          const auto blob = binaryOf (make());
                                          st.counters["bytes"] = double (blob.getSize());
                                          st.counters["accepted"] = SafeXml::parseBinary (blob.getData(), blob.getSize()) != nullptr;
                                          LumbraProcessor p;
                                          run (st, [&] { p.setStateInformation (blob.getData(), int (blob.getSize())); });
                                      })
            ->Unit (benchmark::kMillisecond)
            ->Iterations (1);

    const std::vector<std::pair<const char*, Maker>> pasteShapes = {
        {"normal", withProduct ([] (const ParamManager&) { return normalPaste(); })},
        {"names", [=] { return namesDocument (pasteLimits, tag); }},
        {"attributes", [=] { return attributesDocument (pasteLimits, tag); }},
        {"references", [=] { return referencesDocument (pasteLimits, tag, "&#x10FFFF;", false); }},
        {"lessThan", [=] { return referencesDocument (pasteLimits, tag, "&lt;", false); }},
        {"ampersands", [=] { return referencesDocument (pasteLimits, tag, "&#x10FFFF;", true); }},
    };
    for (const auto& [name, make] : pasteShapes)
        benchmark::RegisterBenchmark ((juce::String ("SettingsFile/paste/") + name).toRawUTF8(),
                                      [make = make, tag, pasteLimits] (benchmark::State& st)
                                      {
                                          juce::ScopedJuceInitialiser_GUI juce;
                                          Files f;
                                          const auto text = make();
                                          st.counters["bytes"] = double (text.getNumBytesAsUTF8());
                                          st.counters["accepted"] = SafeXml::parse (text, pasteLimits) != nullptr;
                                          LumbraProcessor p;
                                          run (st, [&] { p.m_paramManager.setStateFromPasteText (text, tag, true); });
                                      })
            ->Unit (benchmark::kMillisecond)
            ->Iterations (1);
}

const bool registered = (registerAll(), true);
} // namespace
