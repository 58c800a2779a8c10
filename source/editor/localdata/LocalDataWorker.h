#pragma once

#include "localdata/LocalData.h"

#include <functional>

/** Runs the local-data operations off the message thread, one at a time for the whole
    process (they all work on the one shared folder): a job posted while another runs waits
    for it. The job's result is handed to its `Done` function on the message thread.

    One worker thread ("local data"), started with the first job and ended when JUCE shuts
    down (it is DeletedAtShutdown: the destructor waits for the job in hand). Posting costs a
    queue entry; an idle worker sleeps. */
namespace LocalDataWorker
{
using Job = std::function<LocalData::Result()>;
using Done = std::function<void (const LocalData::Result&)>;

/** Queues the job; `done` (may be empty) runs on the message thread once it has run. */
void post (Job job, Done done);

/** No job is waiting or running and every result has been handed over (tests wait for this
    while they run the message loop). */
bool isIdle();
} // namespace LocalDataWorker
