#pragma once

#include <juce_core/juce_core.h>

/** What the first editor of a process needs that no editor instance holds, prepared when a
    host first plays the plug-in, so that the first open does not wait for it: the raster of the
    panel artwork at the size the next editor opens at (the stored interface scale limited to
    1.0 .. 1.5, at a pixel scale of 1).

    `start` (the processor calls it when it is prepared to play in real time, on the host's
    thread; not for an instance that is only created, as a scan does, nor for an offline render,
    which show no editor) posts one message to the message thread, for the first processor since
    the module was loaded only; that message
    takes the artwork's document (parsing it, a few milliseconds) and records its drawing
    (KV_RecordedDrawing: no pixels), and a background thread of normal priority rasterises the
    recording into the process's renderings (KV_RasterCache), under the key the panel's paint
    looks up. Until then the key is reserved: an editor that paints meanwhile waits for that
    raster instead of drawing the same one again. Nothing touches a component off the message
    thread, and nothing takes a lock the audio thread takes or allocates on the audio thread;
    the thread is an ordinary one (hosts run their audio threads at real-time priority above
    it; a lower one would keep an editor waiting for the raster on a busy machine).

    The thread ends once the raster is made; on unload (JUCE's shutdown deletes it with the
    other DeletedAtShutdown objects) it is asked to stop, abandons the raster between two of
    its drawing calls (the reserved key is released, so nobody waits for it) and is joined.
    `LUMBRA_NO_EDITOR_PREPARATION` in the environment switches the preparation off (the test
    launcher sets it, so that no test process prepares in the background unless it asks);
    `LUMBRA_HOLD_EDITOR_PREPARATION` holds the thread before it rasterises, as
    holdWorkForTesting (true) does; when its value is the path of a file, the thread writes
    "held" into it when the hold begins and "stopped" when a stop request ends the hold. */
namespace editor_preparation
{
/** The first call since the module was loaded (since JUCE last shut down) posts the
    preparation for an editor at the stored scale text (the "ui_scale" "scale" of the
    configuration, "" when there is none); later calls do nothing. Any thread. */
void start (const juce::String& storedScaleText);

/** The preparation of the scale text, now, whatever was prepared before (message thread; for
    tests, which also use it to prepare under a process that switched the preparation off). */
void prepareNow (const juce::String& storedScaleText);

/** Waits up to `timeoutMs` for the background thread to finish; true when none runs (tests). */
bool waitUntilIdle (int timeoutMs);

/** Rasters the background thread has made, and abandoned, since the process started (tests). */
int getRastersMade();
int getRastersAbandoned();

/** Makes the background thread wait before it rasterises until `release` (tests that stop it
    while it works). */
void holdWorkForTesting (bool hold);
} // namespace editor_preparation
