// The process's FFTW plans and wisdom (KV_FftPlanner): plans made once per shape and shared,
// estimated where there is no wisdom and measured by a background job elsewhere, and wisdom
// files that are not usable ignored and replaced. Each test starts from a process wisdom that
// is forgotten, so earlier tests leave nothing behind; small sizes keep the measuring short.

#include "KV_FFT.h"
#include "KV_FftPlanner.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
using Quality = KV_FftPlanner::Quality;
using Import = KV_FftPlanner::ImportResult;

constexpr int SIZE = 64;
const KV_FftPlanner::Shape SHAPE{true, SIZE, 0};

struct WisdomFolder
{
    juce::TemporaryFile temporary{"wisdom"};
    juce::File folder = temporary.getFile();
    juce::File file = KV_FftPlanner::wisdomFile (folder, true);

    WisdomFolder()
    {
        folder.createDirectory();
        fftwf_forget_wisdom();
    }
    ~WisdomFolder() { folder.deleteRecursively(); }
};

// Whether this process's own FFTW has wisdom for the shape.
bool processHasWisdom (int n)
{
    float* in = fftwf_alloc_real (size_t (n));
    fftwf_complex* out = fftwf_alloc_complex (size_t (n / 2 + 1));
    fftwf_plan plan = fftwf_plan_dft_r2c_1d (n, in, out, FFTW_MEASURE | FFTW_WISDOM_ONLY);
    const bool has = plan != nullptr;
    if (plan != nullptr)
        fftwf_destroy_plan (plan);
    fftwf_free (in);
    fftwf_free (out);
    return has;
}

// FFTW's description of a plan.
std::string describe (void* plan)
{
    char* text = fftwf_sprint_plan (static_cast<fftwf_plan> (plan));
    std::string s (text);
    std::free (text);
    return s;
}

// The names of the files in a folder, sorted.
juce::String fileNames (const juce::File& folder)
{
    auto names = juce::StringArray();
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        names.add (f.getFileName());
    names.sort (false);
    return names.joinIntoString (" ");
}

// A planner of a new process: what it imports from the folder and how it plans the shape.
Quality qualityInANewProcess (const juce::File& folder, Import* result = nullptr)
{
    fftwf_forget_wisdom();
    KV_FftPlanner planner;
    planner.enableWisdom (folder, false);
    const Quality quality = planner.plans (SHAPE).quality;
    if (result != nullptr)
        *result = planner.importResult (true);
    return quality;
}
} // namespace

TEST (FftPlanner, PlansAreMadeOncePerShapeAndShared)
{
    KV_FftPlanner planner;
    const auto& a = planner.plans (SHAPE);
    const auto& b = planner.plans (SHAPE);
    EXPECT_EQ (&a, &b);
    ASSERT_NE (a.forward, nullptr);
    ASSERT_NE (a.backward, nullptr);
    EXPECT_NE (planner.plans ({true, 2 * SIZE, 0}).forward, a.forward);
    EXPECT_NE (planner.plans ({false, SIZE, 0}).forward, a.forward);
    EXPECT_EQ (planner.importResult (true), Import::NotTried);

    // Transforms of one size share the process's plans: two of them give identical results.
    KV_FFT one, two;
    one.init (4096, true, FFT_FLOAT);
    two.init (4096, true, FFT_FLOAT);
    arma::Col<double> x (4096);
    for (arma::uword j = 0; j < x.n_elem; ++j)
        x[j] = std::sin (0.37 * double (j)) + 0.1 * std::cos (1.9 * double (j));
    arma::Col<std::complex<double>> s1 (2049), s2 (2049);
    one.rfft_realtime (x, s1);
    two.rfft_realtime (x, s2);
    EXPECT_TRUE (arma::all (s1 == s2));
}

TEST (FftPlanner, WithoutWisdomPlansAreEstimatedAndTheJobMeasuresElsewhereForTheNextProcess)
{
    WisdomFolder w;
    KV_FftPlanner planner;
    planner.enableWisdom (w.folder, true);

    const auto& plans = planner.plans (SHAPE);
    EXPECT_EQ (plans.quality, Quality::Estimate);
    EXPECT_EQ (planner.importResult (true), Import::NoFile);

    planner.waitForJob();
    EXPECT_GE (planner.measuredShapeCount(), 1);
    EXPECT_NE (planner.lastMeasuringThread(), std::this_thread::get_id());
    ASSERT_TRUE (w.file.existsAsFile());

    // The job measured in a private FFTW: this process's wisdom and plans are as they were.
    EXPECT_FALSE (processHasWisdom (SIZE));
    EXPECT_EQ (&planner.plans (SHAPE), &plans);
    EXPECT_EQ (plans.quality, Quality::Estimate);

    // The next process imports the file and plans from it.
    Import result = Import::NotTried;
    EXPECT_EQ (qualityInANewProcess (w.folder, &result), Quality::Measured);
    EXPECT_EQ (result, Import::Imported);
}

TEST (FftPlanner, UnusableWisdomFilesAreIgnoredAndReplaced)
{
    // A good file to spoil.
    WisdomFolder good;
    ASSERT_TRUE (KV_FftPlanner::makeWisdom (good.folder, {SHAPE}));
    const juce::String valid = good.file.loadFileAsString();
    const juce::String header = valid.upToFirstOccurrenceOf ("\n", false, false);
    const juce::String body = valid.fromFirstOccurrenceOf ("\n", false, false);
    ASSERT_TRUE (header.contains (juce::String (body.length())));

    auto withHeaderField = [&header, &body] (int field, const juce::String& value, const juce::String& newBody)
    {
        auto fields = juce::StringArray::fromTokens (header, "|", {});
        fields.trim();
        fields.set (field, value);
        return fields.joinIntoString (" | ") + "\n" + newBody;
    };
    const juce::String refused = "(fftw-3.3.10 fftwf_wisdom (no such codelet 0 #x1 #x2 #x3))\n";

    struct Case
    {
        const char* what;
        juce::String text;
    };
    const Case cases[] = {
        {"not a wisdom file", "hello"},
        {"empty", ""},
        {"cut short", valid.substring (0, valid.length() / 2)},
        {"header only", header + "\n"},
        {"refused by FFTW", withHeaderField (3, juce::String (refused.length()), refused)},
        {"another processor", withHeaderField (4, "Some Other CPU", body)},
        {"another FFTW", withHeaderField (2, "fftw-0.0.0", body)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        WisdomFolder w;
        ASSERT_TRUE (w.file.replaceWithText (c.text));

        KV_FftPlanner planner;
        planner.enableWisdom (w.folder, true);
        EXPECT_EQ (planner.plans (SHAPE).quality, Quality::Estimate);
        EXPECT_EQ (planner.importResult (true), Import::Ignored);
        planner.waitForJob();

        EXPECT_NE (w.file.loadFileAsString(), c.text);
        EXPECT_EQ (qualityInANewProcess (w.folder), Quality::Measured);
    }
}

TEST (FftPlanner, TheFirstFolderNamedBeforeTheFirstPlanCounts)
{
    WisdomFolder w;
    ASSERT_TRUE (KV_FftPlanner::makeWisdom (w.folder, {SHAPE}));
    fftwf_forget_wisdom();

    // Named after the first plan: nothing is imported.
    {
        KV_FftPlanner planner;
        EXPECT_EQ (planner.plans (SHAPE).quality, Quality::Estimate);
        planner.enableWisdom (w.folder, false);
        EXPECT_EQ (planner.plans ({true, 2 * SIZE, 0}).quality, Quality::Estimate);
        EXPECT_EQ (planner.importResult (true), Import::NotTried);
    }

    // A second folder named before the first plan changes nothing.
    fftwf_forget_wisdom();
    KV_FftPlanner planner;
    planner.enableWisdom (w.folder, false);
    planner.enableWisdom (w.folder.getSiblingFile ("elsewhere"), false);
    EXPECT_EQ (planner.plans (SHAPE).quality, Quality::Measured);
}

TEST (FftPlanner, TheFileIsReadOnceAndReplacedWhole)
{
    WisdomFolder w;
    ASSERT_TRUE (KV_FftPlanner::makeWisdom (w.folder, {SHAPE}));
    fftwf_forget_wisdom();

    // Read once, at the first plan: a file spoilt afterwards is not read again.
    {
        KV_FftPlanner planner;
        planner.enableWisdom (w.folder, false);
        EXPECT_EQ (planner.plans (SHAPE).quality, Quality::Measured);
        ASSERT_TRUE (w.file.replaceWithText ("spoilt"));
        EXPECT_EQ (planner.plans ({true, 2 * SIZE, 0}).quality, Quality::Estimate);
        EXPECT_EQ (planner.importResult (true), Import::Imported);
    }

    // The job writes a new file and renames it over the old one: a link to the old file keeps
    // the old text, and no temporary file is left behind.
    const auto link = w.folder.getChildFile ("old");
    ASSERT_EQ (::link (w.file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    fftwf_forget_wisdom();
    KV_FftPlanner planner;
    planner.enableWisdom (w.folder, true);
    EXPECT_EQ (planner.importResult (true), Import::NotTried);
    planner.plans (SHAPE);
    EXPECT_EQ (planner.importResult (true), Import::Ignored);
    planner.waitForJob();

    EXPECT_EQ (link.loadFileAsString(), "spoilt");
    EXPECT_NE (w.file.loadFileAsString(), "spoilt");
    auto names = juce::StringArray();
    for (const auto& f : w.folder.findChildFiles (juce::File::findFiles, false))
        names.add (f.getFileName());
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (" "), w.file.getFileName() + " old");
}

// The planner goes while its job measures: the job is held as it begins one of its measurements
// (as a long measurement holds it), the planner goes, and the job is let on. What it stopped
// writes nothing: the folder holds what it held when the planner went (the previous file, or
// none, or what an earlier run of the job finished), also once the job's thread has ended.
TEST (FftPlanner, AJobStoppedBeforeItFinishesLeavesThePreviousFileAsItWas)
{
    const KV_FftPlanner::Shape shapes[] = {{true, 128, 0}, {true, 256, 0}, {true, 512, 0}, {true, 1024, 0}};
    for (const bool previousFile : {true, false})
    {
        for (const int heldAt : {0, 1, 3})
        {
            SCOPED_TRACE (testing::Message() << (previousFile ? "a previous file" : "no file")
                                             << ", held as measurement " << heldAt << " begins");
            WisdomFolder w;
            if (previousFile)
            {
                ASSERT_TRUE (KV_FftPlanner::makeWisdom (w.folder, {SHAPE}));
            }
            fftwf_forget_wisdom();

            juce::WaitableEvent held, letOn, ended;
            int measurements = 0; // on the job's thread
            KV_FftPlanner::measuringForTests = [&] (const KV_FftPlanner::Shape&)
            {
                if (measurements++ == heldAt)
                {
                    held.signal();
                    letOn.wait();
                }
            };
            KV_FftPlanner::jobEndedForTests = [&] { ended.signal(); };

            bool existed = false;
            juce::String before, namesBefore;
            {
                KV_FftPlanner planner;
                planner.enableWisdom (w.folder, true);
                for (const auto& shape : shapes)
                    planner.plans (shape);
                held.wait();
                // A run that ended before this one (the shapes can reach the job in more than
                // one run) has written its file by now; the one held writes nothing after.
                ended.reset();
                EXPECT_EQ (planner.measuredShapeCount(), heldAt);
                existed = w.file.existsAsFile();
                before = w.file.loadFileAsString();
                namesBefore = fileNames (w.folder);
            }
            letOn.signal();
            ended.wait();
            KV_FftPlanner::measuringForTests = nullptr;
            KV_FftPlanner::jobEndedForTests = nullptr;

            if (previousFile || heldAt == 0)
            {
                EXPECT_EQ (w.file.existsAsFile(), previousFile);
            }
            EXPECT_EQ (w.file.existsAsFile(), existed);
            EXPECT_EQ (w.file.loadFileAsString(), before);
            EXPECT_EQ (fileNames (w.folder), namesBefore); // no temporary file left either
        }
    }
}

TEST (FftPlanner, MeasuredPlansAreAdoptedAtAPrepareWhenNoOtherInstancePlays)
{
    WisdomFolder w;
    KV_FftPlanner planner;
    planner.enableWisdom (w.folder, true);
    int a = 0, b = 0; // two instances

    EXPECT_EQ (planner.prepareInstance (&a), 0u);
    const auto& plans = planner.plans (SHAPE);
    ASSERT_EQ (plans.quality, Quality::Estimate);
    void* const estimated = plans.forward;
    EXPECT_EQ (planner.prepareInstance (&b), 0u);
    planner.waitForJob();
    ASSERT_TRUE (w.file.existsAsFile());

    // Written, but both instances play: a prepare of either keeps the plans they share.
    EXPECT_EQ (planner.prepareInstance (&b), 0u);
    EXPECT_EQ (planner.prepareInstance (&a), 0u);
    EXPECT_EQ (plans.quality, Quality::Estimate);
    EXPECT_EQ (planner.plans (SHAPE).forward, estimated);

    // Once the other has stopped, the next prepare adopts them for the process.
    planner.instanceStopped (&a);
    EXPECT_EQ (planner.prepareInstance (&b), 1u);
    EXPECT_EQ (planner.generation(), 1u);
    EXPECT_EQ (plans.quality, Quality::Measured);
    EXPECT_NE (plans.forward, estimated);
    const auto adopted = describe (plans.forward) + describe (plans.backward);

    // Instances that prepare later play on the same plans, and a further prepare changes nothing.
    EXPECT_EQ (planner.prepareInstance (&a), 1u);
    EXPECT_EQ (planner.prepareInstance (&b), 1u);
    EXPECT_EQ (describe (planner.plans (SHAPE).forward) + describe (planner.plans (SHAPE).backward), adopted);

    // They are the plans a new process makes from the file.
    fftwf_forget_wisdom();
    KV_FftPlanner next;
    next.enableWisdom (w.folder, false);
    ASSERT_EQ (next.plans (SHAPE).quality, Quality::Measured);
    EXPECT_EQ (describe (next.plans (SHAPE).forward) + describe (next.plans (SHAPE).backward), adopted);
}

TEST (FftPlanner, NothingIsAdoptedWithoutANewFile)
{
    // No job (or nothing written since): every prepare keeps the plans, whoever plays.
    WisdomFolder w;
    KV_FftPlanner planner;
    planner.enableWisdom (w.folder, false);
    int a = 0;
    const auto& plans = planner.plans (SHAPE);
    void* const estimated = plans.forward;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (planner.prepareInstance (&a), 0u);
        planner.instanceStopped (&a);
    }
    // A file that another process wrote meanwhile is not this job's: the process keeps its plans.
    ASSERT_TRUE (KV_FftPlanner::makeWisdom (w.folder, {SHAPE}));
    EXPECT_EQ (planner.prepareInstance (&a), 0u);
    EXPECT_EQ (plans.forward, estimated);
    EXPECT_EQ (plans.quality, Quality::Estimate);
}

TEST (FftPlanner, WhileOnlyOfflineInstancesPlayTheJobWaitsForARealTimePrepare)
{
    // An offline render (a DAW's bounce, lumbra-render) measures nothing beside its work: what it
    // planned is measured once an instance prepares to play in real time.
    using Playback = KV_FftPlanner::Playback;
    WisdomFolder w;
    KV_FftPlanner planner;
    planner.enableWisdom (w.folder, true);
    int offline = 0, realTime = 0; // two instances

    planner.prepareInstance (&offline, Playback::Offline);
    EXPECT_EQ (planner.plans (SHAPE).quality, Quality::Estimate);
    planner.waitForJob();
    EXPECT_EQ (planner.measuredShapeCount(), 0);
    EXPECT_FALSE (w.file.existsAsFile());

    planner.prepareInstance (&realTime, Playback::RealTime);
    planner.waitForJob();
    EXPECT_EQ (planner.measuredShapeCount(), 1);
    EXPECT_TRUE (w.file.existsAsFile());

    // Beside an instance that plays in real time, what an offline one plans is measured at once.
    planner.prepareInstance (&offline, Playback::Offline);
    planner.plans ({true, 2 * SIZE, 0});
    planner.waitForJob();
    EXPECT_EQ (planner.measuredShapeCount(), 2);
}
