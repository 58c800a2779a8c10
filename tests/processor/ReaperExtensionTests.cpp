/*
 * Runs the processor's REAPER integration against a fake host. A test hands the fake to the
 * processor, which asks it for the REAPER interface, looks up API functions by name and later
 * calls them through the pointers it got. The fake's static functions write most calls as text
 * into a list, which the tests compare with the expected sequence. The function table is shared by
 * the whole process, so the fixture unloads it around each test. Changes to what the fake offers
 * must be made before connecting, because the lookup happens then.
 */
#include "TestProduct.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace test_product;

namespace
{
// An arbitrary address that is compared but never dereferenced. The fake hands it out as the
// project and records whether it comes back in later calls.
ReaProject* const PROJECT = reinterpret_cast<ReaProject*> (0x1234);

// A REAPER host-application object that serves the API functions the processor calls and
// records each call. Functions named in `missing` are not offered.
class FakeReaper : public juce::IReaperHostApplication
{
public:
    // One marker or region of the fake project. The tests fill rows by position, so the field
    // order matters. Markers leave end at 0, and name may be null.
    struct Entry
    {
        bool isRegion;
        double position, end;
        const char* name;
        int index;
    };

    FakeReaper() { current = this; }
    virtual ~FakeReaper() { current = nullptr; }

    // Follows the COM convention: the output is null after a refusal, and success adds a reference
    // that the caller has to release. Clearing isReaper makes the fake refuse like any other host.
    int32_t queryInterface (const TUID iid, void** object) override
    {
        *object = nullptr;
        if (!isReaper || std::memcmp (iid, juce::IReaperHostApplication::iid, 16) != 0)
            return -1;
        *object = static_cast<juce::IReaperHostApplication*> (this);
        addRef();
        return RESULT_OK;
    }
    uint32_t addRef() override { return (uint32_t)++references; }
    // Counts only and never deletes, because the fixture holds the fake by value.
    uint32_t release() override { return (uint32_t)--references; }

    void* getReaperApi (const char* name) override
    {
        // Counts unsuccessful lookups too, so the number tells how often the host was asked, not
        // how many functions it had.
        ++lookups;
        if (missing.count (name) != 0)
            return nullptr;
        const auto it = functions().find (name);
        return it != functions().end() ? it->second : nullptr;
    }

    void call (const juce::String& text) { calls.add (text); }

    // The API consists of plain functions without an object argument, so they find their host
    // through this pointer. That allows one fake at a time: a second would replace the pointer and
    // clear it when destroyed.
    static FakeReaper* current;

    bool isReaper = true;
    std::set<std::string> missing;
    // Starts with the fixture's own reference, so a count of 1 means that the processors hold
    // none.
    int references = 1;
    int lookups = 0;
    juce::StringArray calls;
    std::vector<Entry> project;
    int audioRunning = 1;

private:
    static juce::String b (bool v) { return v ? "1" : "0"; }
    // Writes a null pointer as "null" so that the record tells it from an empty name.
    static juce::String s (const char* text) { return text != nullptr ? juce::String::fromUTF8 (text) : "null"; }

    static ReaProject* enumProjects (int index, char* name, int size)
    {
        current->call ("EnumProjects(" + juce::String (index) + "," + (name == nullptr ? "null" : "buf") + "," +
                       juce::String (size) + ")");
        return PROJECT;
    }
    // Puts red in the lowest byte: (0x10, 0x20, 0x30) becomes 0x302010. This call is not recorded,
    // so it is absent from the expected sequences.
    static int colorToNative (int r, int g, int b) { return r | (g << 8) | (b << 16); }
    static int addProjectMarker2 (ReaProject* p, bool isRegion, double position, double end, const char* name,
                                  int index, int colour)
    {
        current->call ("AddProjectMarker2(" + b (p == PROJECT) + "," + b (isRegion) + "," + juce::String (position) +
                       "," + juce::String (end) + "," + s (name) + "," + juce::String (index) + "," +
                       juce::String::toHexString (colour) + ")");
        // A fixed result that differs from the indices the tests ask for, which shows that the
        // processor returns the host's answer and not its own argument.
        return 41;
    }
    static bool deleteProjectMarker (ReaProject* p, int index, bool isRegion)
    {
        current->call ("DeleteProjectMarker(" + b (p == PROJECT) + "," + juce::String (index) + "," + b (isRegion) +
                       ")");
        return true;
    }
    static bool setProjectMarker3 (ReaProject* p, int index, bool isRegion, double position, double end,
                                   const char* name, int colour)
    {
        current->call ("SetProjectMarker3(" + b (p == PROJECT) + "," + juce::String (index) + "," + b (isRegion) + "," +
                       juce::String (position) + "," + juce::String (end) + "," + s (name) + "," +
                       juce::String::toHexString (colour) + ")");
        return true;
    }
    // Reports both kinds separately and returns their sum, which is the number of rows to
    // enumerate. Three markers and two regions give 5.
    static int countProjectMarkers (ReaProject*, int* markers, int* regions)
    {
        *markers = *regions = 0;
        for (const auto& e : current->project)
            ++*(e.isRegion ? regions : markers);
        return *markers + *regions;
    }
    // Here i is the row in the project, counted over markers and regions together, while *index
    // receives the entry's own number. It must be below the total from countProjectMarkers(). The
    // result is the next row to ask for.
    static int enumProjectMarkers2 (ReaProject*, int i, bool* isRegion, double* position, double* end,
                                    const char** name, int* index)
    {
        const auto& e = current->project[(size_t)i];
        *isRegion = e.isRegion;
        *position = e.position;
        *end = e.end;
        *name = e.name;
        *index = e.index;
        return i + 1;
    }
    static double getCursorPosition() { return 0.0; }
    static void setEditCurPos (double time, bool moveView, bool seekPlay)
    {
        current->call ("SetEditCurPos(" + juce::String (time) + "," + b (moveView) + "," + b (seekPlay) + ")");
    }
    static int audioIsRunning() { return current->audioRunning; }
    static void onPlayButton() { current->call ("OnPlayButton"); }
    static void onStopButton() { current->call ("OnStopButton"); }
    static void csurfOnRecord() { current->call ("CSurf_OnRecord"); }
    static void csurfOnStop() { current->call ("CSurf_OnStop"); }
    static void csurfGoStart() { current->call ("CSurf_GoStart"); }

    // The lookup returns untyped pointers, so each function's address is converted here; the
    // caller has to cast it back to the right signature.
    template <typename Function>
    static void* address (Function* f)
    {
        return reinterpret_cast<void*> (f);
    }

    // Built on the first lookup and kept for the rest of the process. The keys must match the
    // requested names exactly, or the function counts as not offered.
    static const std::map<std::string, void*>& functions()
    {
        static const std::map<std::string, void*> table = {
            {"EnumProjects", address (&enumProjects)},
            {"ColorToNative", address (&colorToNative)},
            {"AddProjectMarker2", address (&addProjectMarker2)},
            {"DeleteProjectMarker", address (&deleteProjectMarker)},
            {"SetProjectMarker3", address (&setProjectMarker3)},
            {"CountProjectMarkers", address (&countProjectMarkers)},
            {"EnumProjectMarkers2", address (&enumProjectMarkers2)},
            {"GetCursorPosition", address (&getCursorPosition)},
            {"SetEditCurPos", address (&setEditCurPos)},
            {"Audio_IsRunning", address (&audioIsRunning)},
            {"OnPlayButton", address (&onPlayButton)},
            {"OnStopButton", address (&onStopButton)},
            {"CSurf_OnRecord", address (&csurfOnRecord)},
            {"CSurf_OnStop", address (&csurfOnStop)},
            {"CSurf_GoStart", address (&csurfGoStart)},
        };
        return table;
    }
};

FakeReaper* FakeReaper::current = nullptr;

class Reaper : public ::testing::Test
{
protected:
    // Every test starts with a process that has not loaded the table yet.
    Reaper() { juce::ReaperExtensions::native.unload(); }
    // Drops the pointers into this fake so that no later test finds them loaded.
    ~Reaper() override { juce::ReaperExtensions::native.unload(); }

    // Passes the fake as the general host type, so the processor has to find out through
    // queryInterface() whether it is REAPER.
    void connect (TestProduct& p)
    {
        p.extension_VST3_setIHostApplication (static_cast<juce::VST3HostUnknown*> (&host));
    }

    // Declared before product and therefore destroyed after it: a connected processor still
    // releases its reference to the host in its destructor.
    FakeReaper host;
    std::unique_ptr<TestProduct> product = std::make_unique<TestProduct>();
};
} // namespace

TEST_F (Reaper, UnconnectedEveryOperationGivesItsEmptyResult)
{
    product->extension_VST3_setIHostApplication (nullptr);

    // Set before connecting, since the interface is queried during that call. After the refusal no
    // function may be looked up, hence zero lookups.
    host.isReaper = false;
    connect (*product);
    EXPECT_EQ (nullptr, product->getHostApplication());
    EXPECT_EQ (0, host.lookups);

    EXPECT_FALSE (product->extension_isMarkerAPIAvailable());
    EXPECT_FALSE (product->extension_isRegionAPIAvailable());
    EXPECT_EQ (-1, product->extension_AddProjectMarker (1.0, "A", 1, juce::Colours::red));
    EXPECT_FALSE (product->extension_SetProjectMarker (1, 1.0, "A", juce::Colours::red));
    EXPECT_FALSE (product->extension_DeleteProjectMarker (1));
    EXPECT_EQ (-1, product->extension_AddProjectRegion (1.0, 2.0, "R", 1, {}));
    EXPECT_FALSE (product->extension_DeleteProjectRegion (1));
    EXPECT_TRUE (product->extension_EnumProjectMarkers().empty());
    EXPECT_TRUE (product->extension_EnumProjectRegions().empty());

    // Without a play head from the host, the processor supplies its own, which the cast below
    // relies on.
    product->setPlayHead (nullptr);
    auto* playHead = dynamic_cast<QuorvaneLabsAudioProcessor::QuorvaneLabsAudioPlayHead*> (product->getPlayHead());
    ASSERT_NE (nullptr, playHead);
    EXPECT_FALSE (playHead->canControlTransport());
    playHead->transportSetCursorPosition (3.0);
    playHead->transportPlay (true);
    // Covers all the operations above: none reached the host, and no reference was kept.
    EXPECT_TRUE (host.calls.isEmpty());
    EXPECT_EQ (1, host.references);
}

TEST_F (Reaper, TheTableIsLoadedOnceAndSharedByLaterConnections)
{
    connect (*product);
    ASSERT_NE (nullptr, product->getHostApplication());
    // One lookup for each function in the fake's table.
    EXPECT_EQ (15, host.lookups);
    EXPECT_TRUE (product->extension_isMarkerAPIAvailable());
    EXPECT_TRUE (product->extension_isRegionAPIAvailable());
    EXPECT_EQ (2, host.references);

    auto second = std::make_unique<TestProduct>();
    connect (*second);
    EXPECT_NE (nullptr, second->getHostApplication());
    // The second processor reuses the loaded table, so the count stays at 15, but it takes a
    // reference of its own.
    EXPECT_EQ (15, host.lookups);
    EXPECT_EQ (3, host.references);

    // Each processor releases its reference when it goes.
    second.reset();
    product.reset();
    EXPECT_EQ (1, host.references);
}

TEST_F (Reaper, AHostWithoutGetCursorPositionIsNotConnected)
{
    // This function is required for a connection. Without it the processor gives back the
    // reference it got from the query, so the count returns to 1.
    host.missing = {"GetCursorPosition"};
    connect (*product);
    EXPECT_EQ (nullptr, product->getHostApplication());
    EXPECT_EQ (1, host.references);
    EXPECT_FALSE (product->extension_isMarkerAPIAvailable());
}

TEST_F (Reaper, AMissingMarkerFunctionMakesTheAPIUnavailable)
{
    // The connection still succeeds, but the marker functions work all or none: adding is refused
    // although AddProjectMarker2 itself is offered, and not even the project is requested.
    host.missing = {"SetProjectMarker3"};
    connect (*product);
    ASSERT_NE (nullptr, product->getHostApplication());
    EXPECT_FALSE (product->extension_isMarkerAPIAvailable());
    EXPECT_EQ (-1, product->extension_AddProjectMarker (1.0, "A", 1, {}));
    EXPECT_TRUE (host.calls.isEmpty());
}

TEST_F (Reaper, MarkersAndRegionsReachTheHostWithTheirArguments)
{
    connect (*product);

    EXPECT_EQ (41, product->extension_AddProjectMarker (1.5, "Intro", 3, juce::Colour()));
    EXPECT_EQ (41, product->extension_AddProjectRegion (2.0, 8.0, "Verse", -1, juce::Colours::black));
    // The literal is split because a hex escape takes in as many hex digits as follow, and the "c"
    // of "cke" would become part of it.
    EXPECT_TRUE (product->extension_SetProjectMarker (3, 2.25,
                                                      juce::String::fromUTF8 ("Br\xc3\xbc"
                                                                              "cke"),
                                                      juce::Colour (0xff102030)));
    EXPECT_TRUE (product->extension_DeleteProjectMarker (3));
    EXPECT_TRUE (product->extension_DeleteProjectRegion (4));

    // Each operation first asks for the current project and then passes it on, which the leading 1
    // confirms. The empty entry is a placeholder for the text with a non-ASCII name, which has to
    // be built from UTF-8 below.
    juce::StringArray expected ({
        "EnumProjects(-1,null,0)",
        "AddProjectMarker2(1,0,1.5,0,Intro,3,0)",
        "EnumProjects(-1,null,0)",
        "AddProjectMarker2(1,1,2,8,Verse,-1,1000000)",
        "EnumProjects(-1,null,0)",
        "",
        "EnumProjects(-1,null,0)",
        "DeleteProjectMarker(1,3,0)",
        "EnumProjects(-1,null,0)",
        "DeleteProjectMarker(1,4,1)",
    });
    // The colour 0xff102030 becomes 0x302010 in native order, plus the bit 0x1000000: 1302010.
    expected.set (5, juce::String::fromUTF8 ("SetProjectMarker3(1,3,0,2.25,0,Br\xc3\xbc"
                                             "cke,1302010)"));
    EXPECT_EQ (expected, host.calls);

    // Transparent black leaves the colour to the host; alpha is not passed.
    EXPECT_EQ (0, QuorvaneLabsAudioProcessor::extension_colourToNative (juce::Colour()));
    // The extra bit marks a colour as set, so black does not look the same as no colour.
    EXPECT_EQ (0x1000000, QuorvaneLabsAudioProcessor::extension_colourToNative (juce::Colours::black));
    EXPECT_EQ (0x10000ff, QuorvaneLabsAudioProcessor::extension_colourToNative (juce::Colour (0x80ff0000)));
}

TEST_F (Reaper, ListingsKeepTheHostsOrder)
{
    connect (*product);
    // Mixes the kinds, gives a marker and a region the same number 1 and puts the earliest
    // position last, so sorting or confusing the two kinds would show.
    host.project = {
        {false, 1.0, 0.0, "One", 1},         {true, 2.0, 4.0, "Span", 1},   {false, 3.0, 0.0, nullptr, 2},
        {true, 5.0, 9.5, "\xc3\x84rger", 7}, {false, 0.5, 0.0, "Early", 9},
    };

    const auto markers = product->extension_EnumProjectMarkers();
    ASSERT_EQ (3u, markers.size());
    EXPECT_EQ (juce::String ("One"), markers[0].name);
    EXPECT_EQ (1.0, markers[0].position);
    EXPECT_EQ (1, markers[0].index);
    // A null name from the host arrives as an empty string.
    EXPECT_EQ (juce::String (""), markers[1].name);
    EXPECT_EQ (2, markers[1].index);
    EXPECT_EQ (juce::String ("Early"), markers[2].name);
    EXPECT_EQ (0.5, markers[2].position);

    const auto regions = product->extension_EnumProjectRegions();
    ASSERT_EQ (2u, regions.size());
    EXPECT_EQ (2.0, regions[0].start);
    EXPECT_EQ (4.0, regions[0].end);
    EXPECT_EQ (juce::String ("Span"), regions[0].name);
    EXPECT_EQ (juce::String::fromUTF8 ("\xc3\x84rger"), regions[1].name);
    EXPECT_EQ (7, regions[1].index);

    // The same connection now lists nothing, so the listing is read from the host anew.
    host.project.clear();
    EXPECT_TRUE (product->extension_EnumProjectMarkers().empty());
}

TEST_F (Reaper, ThePlayHeadDrivesTheHostsCursorAndTransport)
{
    connect (*product);
    product->setPlayHead (nullptr);
    auto* playHead = dynamic_cast<QuorvaneLabsAudioProcessor::QuorvaneLabsAudioPlayHead*> (product->getPlayHead());
    ASSERT_NE (nullptr, playHead);

    EXPECT_TRUE (playHead->canControlTransport());
    playHead->transportSetCursorPosition (12.5);
    // Playing and recording stop through different functions, so the two false calls must give
    // different entries.
    playHead->transportPlay (true);
    playHead->transportPlay (false);
    playHead->transportRecord (true);
    playHead->transportRecord (false);
    playHead->transportRewind();
    EXPECT_EQ (juce::StringArray ({"SetEditCurPos(12.5,1,1)", "OnPlayButton", "OnStopButton", "CSurf_OnRecord",
                                   "CSurf_OnStop", "CSurf_GoStart"}),
               host.calls);
}

TEST_F (Reaper, TransportNeedsBothOfItsFunctions)
{
    // Takes one function from each pair but leaves GetCursorPosition, so the connection itself
    // succeeds. Play is then ignored although OnPlayButton is offered, and stopping a recording
    // although CSurf_OnStop is.
    host.missing = {"OnStopButton", "CSurf_OnRecord", "CSurf_GoStart", "SetEditCurPos"};
    connect (*product);
    product->setPlayHead (nullptr);
    auto* playHead = product->getPlayHead();

    playHead->transportPlay (true);
    playHead->transportRecord (false);
    playHead->transportRewind();
    // Setting the cursor is not part of the JUCE play head interface, hence the cast. The
    // reference form throws if the type is wrong.
    dynamic_cast<QuorvaneLabsAudioProcessor::QuorvaneLabsAudioPlayHead&> (*playHead).transportSetCursorPosition (1.0);
    EXPECT_TRUE (host.calls.isEmpty());
}

TEST_F (Reaper, TheHostsAudioStateSetsTheDispatchBudget)
{
    connect (*product);
    product->prepareAndSettle (128); // 4 per block while the engine runs

    // With the engine stopped, the limit of 4 no longer applies and all ten changes go out in a
    // single block.
    host.audioRunning = 0;
    EXPECT_FALSE (product->isAudioStarted());
    for (int i = FILLER; i < FILLER + 10; ++i)
        product->getParameters()[i]->setValue (0.5f);
    product->runBlock (128);
    EXPECT_EQ (10, (int)product->takeDispatched().size());

    host.audioRunning = 1;
    EXPECT_TRUE (product->isAudioStarted());
    // A value other than the 0.5 set before, so that each parameter really changes again. With the
    // engine running, one block dispatches 4 of the ten.
    for (int i = FILLER; i < FILLER + 10; ++i)
        product->getParameters()[i]->setValue (0.25f);
    product->runBlock (128);
    EXPECT_EQ (4, (int)product->takeDispatched().size());
}
