#pragma once

#include "KV_InterpolationMap.h"
#include "plot/KV_FrequencyToPx.h"

#include <armadillo>

#include <vector>

/** Turns the curves the engine publishes from time to time into display curves that move
    smoothly at the display's frame rate: successive deliveries are smoothed, the display eases
    towards them frame by frame, holds the last picture for a while when deliveries stop and
    then lets every curve sink to `restValue`. getPlotMatrix resamples the display curves onto
    the display's logarithmic axis (KV_FrequencyToPx), a row per curve.

    A delivery is a vector of columns: column 0 the grid frequencies in Hz, ascending; every
    further column one curve in dB, one value per grid frequency. In every buffer index 0 is the
    frequency column.

    Per frame the owner calls updateFromBridge and applySmoothingFilter when a delivery came,
    then updateDisplayData, then, when displayChanged is set, getPlotMatrix and redraws.

    Costs: the buffers are reassigned whole only when the number of columns (or a curve's
    length) changes; otherwise every column is updated in place, with no allocation per frame.
    Nothing throws: deliveries that do not fit are refused. Plain data on the message thread;
    nothing is shared with the audio thread. */
class KV_OGL_PlotData
{
public:
    /** Accepts a delivery of at least minColumns columns whose grid holds at least two finite,
        strictly ascending frequencies and whose curves have the grid's length; refuses
        (returns false, changes nothing) any other. Values that are not finite enter as
        restValue. */
    bool updateFromBridge (const std::vector<arma::Col<double>>& curves);

    /** Folds the latest delivery into the smoothing buffer: smoothed = a x smoothed + (1 - a) x
        latest (the first delivery, and a curve whose length changed, enter unchanged). */
    void applySmoothingFilter (float a);

    /** Advances the display by one frame of dtMs: the share `weight` (after a delivery) or
        `idleWeight` (otherwise) of the old display value stays; after a hold of
        max (holdSeconds, 0.1 s) without deliveries the curves sink linearly to restValue over
        2 s. The hold counts from the frame that takes the last delivery: that frame's own dtMs
        passed before the delivery was taken, so while every frame takes one the curves never
        sink, however long the frames are. Sets displayChanged when a value moved by more than
        1e-6. */
    void updateDisplayData (double dtMs, float weight, float idleWeight, float holdSeconds);

    /** Fills `out` with min (maxCurves, curves) rows of the mapper's display points; with a
        value map each normalised value x becomes map (minValue + (maxValue - minValue) x, held
        to the range); with hideFloor values below 0.001 become -0.01. numRows is not used.
        Leaves `out` alone before the first delivery. */
    void getPlotMatrix (KV_FrequencyToPx& mapper, int numRows, arma::Mat<double>& out, KV_InterpolationMap* valueMap,
                        bool hideFloor, double minValue, double maxValue);

    /** The display buffer becomes a copy of the smoothing buffer when their column counts
        differ; the smoothing buffer likewise from the latest delivery. */
    void ensureDisplayBufferSize();
    void ensureSmoothingBufferSize();

    const std::vector<arma::Col<double>>& getLatestData() const { return latestData; }
    const std::vector<arma::Col<double>>& getSmoothingBuffer() const { return smoothingBuffer; }
    const std::vector<arma::Col<double>>& getDisplayBuffer() const { return displayBuffer; }
    /** The decay factor of the last frame: 1 while holding, 0 when resting. */
    double getDecay() const { return decay; }
    double getMsSinceData() const { return msSinceData; }

    double restValue = 0.0;
    bool displayChanged = false;
    int minColumns = 3;
    int maxCurves = 2;

private:
    bool hasData() const { return (int)latestData.size() >= minColumns && !latestData.empty(); }

    std::vector<arma::Col<double>> latestData;
    std::vector<arma::Col<double>> smoothingBuffer;
    std::vector<arma::Col<double>> displayBuffer;
    arma::Col<double> mapped; // one row of getPlotMatrix, reused
    bool newDataForSmoothing = false;
    double msSinceData = 0.0;
    bool newDataForDisplay = false;
    double decay = 1.0;
};
