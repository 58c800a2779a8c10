// The image component that loads its picture from a web address, and its spinner.

#include "EditorTestSupport.h"
#include "HeadlessDisplay.h"
#include "LoopbackHttpServer.h"
#include "widgets/CachedUrlImage.h"

#include <set>
#include <string>
#include <vector>

using lumbra_test::LoopbackHttpServer;
using namespace editor_test;

namespace
{
// The result is binary and may contain zero bytes, so the string is built with an explicit length
// and not as a C string.
std::string pngOf (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    // The temporary Graphics ends with this statement, so the drawing is complete before the image
    // is encoded.
    juce::Graphics (image).fillAll (juce::Colours::orange);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return std::string ((const char*)out.getData(), out.getDataSize());
}

// The component with its message box replaced by a recorder.
struct TestImage : CachedUrlImage
{
    // Done in the constructor body, when messages already exists and before a test can start a
    // load, so no fault opens a real box.
    TestImage() { showMessage = recordMessagesInto (messages); }
    std::vector<ShownMessage> messages;
};

constexpr int WAIT_MS = 10000;
} // namespace

class CachedUrlImageTest : public ::testing::Test
{
protected:
    void SetUp() override { lumbra_test::ensureHeadlessDisplay(); }
    // Runs after the test's local images and servers are destroyed. A worker still busy then would
    // carry over into the next test.
    void TearDown() override { EXPECT_TRUE (AsyncUrl::waitForAllWorkers (WAIT_MS)); }
};

TEST_F (CachedUrlImageTest, TheSpinnerCyclesThrough30PhasesWhileShown)
{
    LoaderSpinner spinner;
    std::set<int> phases;
    // Drives the callback by hand, without a running timer. Thirty different phases, the highest
    // 29 and the last 0, mean that the count wraps on the 30th call.
    for (int i = 0; i < 30; ++i)
    {
        spinner.timerCallback();
        phases.insert (spinner.getPhase());
    }
    EXPECT_EQ (phases.size(), 30u);
    EXPECT_EQ (spinner.getPhase(), 0);
    EXPECT_EQ (*phases.rbegin(), 29);

    spinner.showLoader (true);
    EXPECT_TRUE (spinner.isVisible());
    EXPECT_TRUE (spinner.isTimerRunning());
    EXPECT_EQ (spinner.getTimerInterval(), 50);
    spinner.showLoader (false);
    EXPECT_FALSE (spinner.isVisible());
    EXPECT_FALSE (spinner.isTimerRunning());

    // Four squares in a row, opacities from the sine of the phase.
    spinner.setSize (40, 40);
    // Opaque black, so a pixel's alpha is the opacity of its square. No messages are pumped after
    // showLoader(), so no timer tick moves the phase away from 0.
    spinner.m_colour = juce::Colours::black;
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        spinner.paint (g);
    }
    for (int j = 0; j < 4; ++j)
    {
        // At phase 0 the squares differ only by their offset j * 0.1 of a turn: j = 0 gives sine 0
        // and opacity 0.5, j = 1 gives 0.588 and about 0.79. The tolerance covers rounding to 8
        // bits.
        const auto v = std::sin (2.0f * (0.1f * (float)j) * 3.141562f);
        EXPECT_NEAR (image.getPixelAt (10 * j + 4, 4).getFloatAlpha(), (v + 1.0f) * 0.5f, 0.01f) << j;
    }
    EXPECT_EQ (image.getPixelAt (4, 20).getAlpha(), 0);
}

TEST_F (CachedUrlImageTest, PicturesAreScaledToCoverTheComponent)
{
    struct Case
    {
        int w, h, W, H, expectedW, expectedH;
    };
    // The side that needs the larger factor decides. 400x200 into 100x100 takes the height, 400 *
    // 100 / 200 = 200 wide. The last row gives 1000 * 1000 / 3 = 333333 with the fraction dropped.
    // Equal ratios are left alone even when the picture is smaller than the component, as 30x10 in
    // 300x100.
    const Case cases[] = {
        {400, 200, 100, 100, 200, 100}, // relatively wider: by height
        {200, 400, 100, 100, 100, 200}, // relatively taller: by width
        {400, 400, 100, 100, 400, 400}, // equal ratios: unchanged
        {30, 10, 300, 100, 30, 10},
        {10, 1000, 100, 1, 100, 10000},
        {1000, 3, 1, 1000, 333333, 1000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h) + " into " + juce::String (c.W) + "x" + juce::String (c.H));
        EXPECT_EQ (CachedUrlImage::fittedSize ({c.w, c.h}, {c.W, c.H}), juce::Rectangle<int> (c.expectedW, c.expectedH));
    }

    TestImage image;
    image.setSize (100, 100);
    // The 40 px spinner is centred: (100 - 40) / 2 = 30.
    EXPECT_EQ (image.getSpinner().getBounds(), juce::Rectangle<int> (30, 30, 40, 40));
    image.getSpinner().showLoader (true);
    juce::Image picture (juce::Image::ARGB, 400, 200, true);
    // Hands over the result directly, without any network; the address of the component's own
    // request makes it count.
    image.asyncUrlImageResult (&image.getRequest(), picture);
    EXPECT_EQ (image.getImage().getBounds(), juce::Rectangle<int> (200, 100));
    EXPECT_EQ (image.getImagePlacement(), juce::RectanglePlacement (juce::RectanglePlacement::fillDestination));
    EXPECT_FALSE (image.getSpinner().isVisible());
    EXPECT_FALSE (image.getSpinner().isTimerRunning());

    // A thin strip would be blown up past the decoder's pixel cap: it is kept as it is, and
    // the placement still covers the component.
    image.setSize (1, 1000);
    // Fitted, these 3000 pixels would become 333333x1000, some 333 million.
    juce::Image strip (juce::Image::ARGB, 1000, 3, true);
    image.asyncUrlImageResult (&image.getRequest(), strip);
    EXPECT_EQ (image.getImage().getBounds(), strip.getBounds());
}

TEST_F (CachedUrlImageTest, AnInvalidPictureOrAComponentWithoutAreaShowsNothing)
{
    struct Case
    {
        const char* name;
        juce::Image picture;
        int W, H;
    };
    const Case cases[] = {
        {"invalid picture", juce::Image(), 100, 100},
        {"no width", juce::Image (juce::Image::ARGB, 40, 20, true), 0, 100},
        {"no height", juce::Image (juce::Image::ARGB, 40, 20, true), 100, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestImage image;
        image.setSize (c.W, c.H);
        // A picture is already there, so a null image afterwards means the callback removed it and
        // not that none was ever set.
        image.setImage (juce::Image (juce::Image::ARGB, 5, 5, true));
        image.getSpinner().showLoader (true);
        image.asyncUrlImageResult (&image.getRequest(), c.picture);
        EXPECT_TRUE (image.getImage().isNull());
        EXPECT_FALSE (image.getSpinner().isTimerRunning());
    }
}

TEST_F (CachedUrlImageTest, OnlyItsOwnRequestIsHeardAndAFaultOpensTheWarning)
{
    TestImage image;
    image.setSize (50, 50);
    AsyncUrl other;
    // The picture is valid and the component has an area, so the foreign request is the only
    // reason left to ignore it.
    image.asyncUrlImageResult (&other, juce::Image (juce::Image::ARGB, 10, 10, true));
    EXPECT_TRUE (image.getImage().isNull());
    image.asyncUrlFault (&other, "0");
    EXPECT_TRUE (image.messages.empty());

    // Started by hand because nothing was loaded; the last check can then show that the fault
    // hides the spinner.
    image.getSpinner().showLoader (true);
    image.asyncUrlFault (&image.getRequest(), "404");
    ASSERT_EQ (image.messages.size(), 1u);
    EXPECT_EQ (image.messages[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (image.messages[0].title, "Image data not accessible");
    // The "404" handed to the fault does not appear in the message text.
    EXPECT_TRUE (image.messages[0].text.isEmpty());
    EXPECT_EQ (image.messages[0].associated, &image);
    EXPECT_FALSE (image.getSpinner().isVisible());
}

TEST_F (CachedUrlImageTest, TheSameAddressTwiceMakesOneRequest)
{
    LoopbackHttpServer server;
    server.on ("/pic.png", LoopbackHttpServer::text (pngOf (8, 4)));
    TestImage image;
    image.setSize (40, 40);

    const juce::String address (server.url ("/pic.png"));
    image.loadImage (address);
    EXPECT_TRUE (image.getSpinner().isVisible());
    // Repeated while the first request is still under way, and again below once the picture is
    // there: neither may cause a second request.
    image.loadImage (address);
    ASSERT_TRUE (pumpUntil ([&] { return image.getImage().isValid(); }, WAIT_MS));
    image.loadImage (address);
    // Gives a wrongly started request time to reach the server before the requests are counted.
    pump (50);
    EXPECT_EQ (server.requestLines().size(), 1u);
    // 8x4 is relatively wider than 40x40, so the height decides: 8 * 40 / 4 = 80.
    EXPECT_EQ (image.getImage().getBounds(), juce::Rectangle<int> (80, 40));
    EXPECT_FALSE (image.getSpinner().isVisible());
    EXPECT_EQ (image.getAddress(), address);
}

TEST_F (CachedUrlImageTest, ANewAddressStopsTheRequestForTheOldOne)
{
    LoopbackHttpServer server;
    server.on ("/slow.png", LoopbackHttpServer::held());
    server.on ("/fast.png", LoopbackHttpServer::text (pngOf (6, 6)));
    TestImage image;
    image.setSize (30, 30);

    image.loadImage (juce::String (server.url ("/slow.png")));
    // The first request must have reached the server, or the new address could replace it before
    // there was a transfer to cut.
    ASSERT_TRUE (server.waitForRequests (1, WAIT_MS));
    image.loadImage (juce::String (server.url ("/fast.png")));
    ASSERT_TRUE (pumpUntil ([&] { return image.getImage().isValid(); }, WAIT_MS));
    // 6x6 has the ratio of the 30x30 component, so it keeps its size.
    EXPECT_EQ (image.getImage().getBounds(), juce::Rectangle<int> (6, 6));
    EXPECT_TRUE (pumpUntil ([&] { return server.openConnections() == 0; }, WAIT_MS)) << "the held transfer was cut";
}

TEST_F (CachedUrlImageTest, DeletingItStopsItsRequest)
{
    LoopbackHttpServer server;
    server.on ("/held.png", LoopbackHttpServer::held());
    {
        // The inner scope deletes the image while its transfer is open; the server lives on
        // outside it to see the connection close.
        TestImage image;
        image.setSize (30, 30);
        image.loadImage (juce::String (server.url ("/held.png")));
        ASSERT_TRUE (server.waitForRequests (1, WAIT_MS));
    }
    EXPECT_TRUE (pumpUntil ([&] { return server.openConnections() == 0; }, WAIT_MS));
    pump (50); // a late report would reach a deleted listener here
}

TEST_F (CachedUrlImageTest, OnlyWebAddressesAreFetched)
{
    const ScratchFile picture ("pic.png");
    // The file holds a real PNG, so a missing image comes from the kind of address and not from
    // bad data.
    const auto png = pngOf (4, 4);
    ASSERT_TRUE (picture.file.replaceWithData (png.data(), png.size()));
    TestImage image;
    image.setSize (20, 20);
    image.loadImage (juce::URL (picture.file).toString (false));
    // The hidden spinner marks the end of the attempt; only then does a null image mean that
    // nothing was loaded.
    ASSERT_TRUE (pumpUntil ([&] { return !image.getSpinner().isVisible(); }, WAIT_MS));
    EXPECT_TRUE (image.getImage().isNull());
}
