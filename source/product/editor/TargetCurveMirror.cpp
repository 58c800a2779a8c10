#include "TargetCurveMirror.h"

#include <cmath>

namespace
{
// The largest distance between 1 - x and the float nearest to it, for x in 0..1.
constexpr float ROUNDING_STEP = 1.0f / 33554432.0f; // 2^-25
} // namespace

TargetCurveMirror::Positions TargetCurveMirror::mirrored (const Positions& before) const
{
    Positions result{};
    for (size_t k = 0; k < result.size(); ++k)
        result[k] = before[k] == m_after[k] ? m_before[k] : 1.0f - before[k];
    return result;
}

void TargetCurveMirror::remember (const Positions& before, const Positions& after)
{
    for (size_t k = 0; k < before.size(); ++k)
    {
        // Only a pair that mirrors each other: a band the parameter held elsewhere (clamped)
        // is mirrored plainly next time.
        const bool mirror = std::abs (after[k] - (1.0f - before[k])) <= ROUNDING_STEP;
        m_before[k] = before[k];
        m_after[k] = mirror ? after[k] : NOWHERE;
    }
}
