/*
 * Pins the numbers that EngineSettings derives from a sample rate, a block size and the user
 * parameters. The tests mostly run from tables: the rate becomes a shift, and the shift then
 * selects the internal quality, the chunk size, the orders and the history length. makeRecord
 * gathers such values in one record, so the later tests check the combined result.
 */
#include "EngineSettings.h"

#include <gtest/gtest.h>

TEST (EngineSettings, RateShift)
{
    // The shift rises by one per doubling above 44.1 kHz: 96000 lies between 88200 and 176400 and
    // gives 1. Lower, zero and negative rates stay at 0.
    const std::pair<double, int> cases[] = {
        { 44100.0, 0 },
        { 48000.0, 0 },
        { 32000.0, 0 },
        { 22050.0, 0 },
        { 8000.0, 0 },
        { 88200.0, 1 },
        { 96000.0, 1 },
        { 176400.0, 2 },
        { 192000.0, 2 },
        { 352800.0, 3 },
        { 384000.0, 3 },
        { 0.0, 0 },
        { -44100.0, 0 },
        { 44100.7, 0 },
    };
    for (const auto& [rate, shift] : cases)
        EXPECT_EQ (EngineSettings::rateShift (rate), shift) << rate;
}

TEST (EngineSettings, QualityAndChunkSizePerRateAndBlock)
{
    struct Case
    {
        int quality;
        int block;
        double rate;
        int internal;
        int chunk;
    };
    // The chunks fit a rule of halving the block while it is even and the half does not fall below
    // a target. For quality 3 at 48 kHz, 480 goes to 240, 120 and 60 and stops there, because 30
    // is under 32; 441 is odd and stays whole. The rows for quality 5 give 16 whatever the block.
    const Case cases[] = {
        // block 512 at rate shifts 0, 1 and 2
        { 0, 512, 44100, 0, 256 },
        { 1, 512, 44100, 1, 128 },
        { 2, 512, 48000, 2, 64 },
        { 3, 512, 44100, 3, 32 },
        { 4, 512, 44100, 4, 16 },
        { 5, 512, 44100, 4, 16 },
        { 0, 512, 96000, 0, 512 },
        { 1, 512, 88200, 0, 256 },
        { 2, 512, 96000, 1, 128 },
        { 3, 512, 96000, 2, 64 },
        { 4, 512, 96000, 4, 32 },
        { 5, 512, 96000, 4, 16 },
        { 0, 512, 192000, 0, 512 },
        { 1, 512, 176400, 0, 512 },
        { 2, 512, 192000, 0, 256 },
        { 3, 512, 192000, 1, 128 },
        { 4, 512, 192000, 4, 64 },
        { 5, 512, 192000, 3, 16 },
        // odd and other block sizes
        { 0, 480, 48000, 0, 480 },
        { 3, 480, 48000, 3, 60 },
        { 4, 480, 48000, 4, 30 },
        { 0, 441, 44100, 0, 441 },
        { 3, 441, 44100, 3, 441 },
        { 5, 441, 44100, 4, 16 },
        { 0, 1024, 44100, 0, 256 },
        { 2, 1024, 44100, 2, 64 },
        { 4, 1024, 96000, 4, 32 },
        // chunks below 16 samples are never used
        { 5, 8, 44100, 4, 16 },
        { 0, 1, 44100, 0, 16 },
        { 3, 7, 44100, 3, 16 },
    };
    for (const auto& c : cases)
    {
        const int shift = EngineSettings::rateShift (c.rate);
        EXPECT_EQ (EngineSettings::internalQuality (c.quality, shift), c.internal) << c.quality << " @ " << c.rate;
        EXPECT_EQ (EngineSettings::processSize (c.quality, c.block, shift), c.chunk) << c.quality << " / " << c.block << " @ " << c.rate;
    }
}

TEST (EngineSettings, OrdersAndHistoryByRateShift)
{
    struct Case
    {
        double rate;
        int fft;
        int extra;
        int history;
    };
    // The two orders together stop at 14: 12 + 2 at 192 kHz, 13 + 1 at 384 kHz, 14 + 0 at 705.6
    // kHz. The history doubles with the shift from 2048 and stays at 16384 from shift 3 on.
    const Case cases[] = {
        { 44100, 10, 2, 2048 },
        { 96000, 11, 2, 4096 },
        { 192000, 12, 2, 8192 },
        { 384000, 13, 1, 16384 },
        { 705600, 14, 0, 16384 },
        { 32000, 10, 2, 2048 },
    };
    for (const auto& c : cases)
    {
        const auto record = EngineSettings::makeRecord ({}, 512, c.rate);
        EXPECT_EQ (record.fftOrder, c.fft) << c.rate;
        EXPECT_EQ (record.extraOrder, c.extra) << c.rate;
        EXPECT_EQ (EngineSettings::historyLength (EngineSettings::rateShift (c.rate)), c.history) << c.rate;
    }
}

TEST (EngineSettings, RecordForDefaultsAndMappedRatios)
{
    const auto record = EngineSettings::makeRecord ({}, 512, 44100.0);
    EXPECT_FALSE (record.lowLatencyMode);
    EXPECT_EQ (record.blockSize, 512);
    EXPECT_EQ (record.processSize, 256);
    EXPECT_EQ (record.internalQuality, 0);
    EXPECT_EQ (record.fftOrder, 10);
    EXPECT_EQ (record.extraOrder, 2);
    EXPECT_FLOAT_EQ (record.detectionLow, 50.0f);
    EXPECT_FLOAT_EQ (record.detectionHigh, 800.0f);
    EXPECT_FLOAT_EQ (record.firstRatioRange.second, 2.0f);
    EXPECT_FLOAT_EQ (record.secondRatioRange.first, 0.5f);
    EXPECT_FLOAT_EQ (record.sampleRate, 44100.0f);
    EXPECT_FLOAT_EQ (record.pitchRatio, 1.0f);
    EXPECT_FLOAT_EQ (record.formantRatio, 1.0f);

    // Off the defaults, a formant of 0.25 gives 0.5 + 0.25 = 0.75 and a pitch of 0.75 gives 2 x
    // 0.75 = 1.5. Quality 2.7 is cut to 2, which means internal quality 1 at 96 kHz; rounding up
    // to 3 would give 2. The upper detection limit lies below the lower one here and is raised to
    // it.
    EngineParameters params;
    params.formant = 0.25f;
    params.pitch = 0.75f;
    params.quality = 2.7f;
    params.detectionHzLow = 200.0f;
    params.detectionHzHigh = 150.0f;
    const auto shaped = EngineSettings::makeRecord (params, 512, 96000.0);
    EXPECT_FLOAT_EQ (shaped.formantRatio, 0.75f);
    EXPECT_FLOAT_EQ (shaped.pitchRatio, 1.5f);
    EXPECT_EQ (shaped.internalQuality, 1);
    EXPECT_FLOAT_EQ (shaped.detectionHigh, 200.0f);
}

TEST (EngineSettings, UsableRates)
{
    EXPECT_FALSE (EngineSettings::isUsableSampleRate (0.0));
    EXPECT_FALSE (EngineSettings::isUsableSampleRate (7999.0));
    EXPECT_TRUE (EngineSettings::isUsableSampleRate (8000.0));
    EXPECT_TRUE (EngineSettings::isUsableSampleRate (192000.0));
    EXPECT_FALSE (EngineSettings::isUsableSampleRate (800000.0));
}
