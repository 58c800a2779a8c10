#pragma once

// The product's eight shortcut rows with their default keys, as its editor adds them.

#include "shortcuts/KV_ShortcutRows.h"

namespace lumbra_test
{
inline void addProductShortcutRows (KV_ShortcutRows& rows)
{
    using Action = KV_ShortcutRows::Action;
    rows.addRow ("Active", {Action{"active", 'E'}});
    rows.addRow ("Delta", {Action{"delta", 'D'}});
    rows.addRow ("Depth", {Action{"depth_down", 'Q'}, Action{"depth_up", 'W'}});
    rows.addRow ("Timing", {Action{"timing_down", 'A'}, Action{"timing_up", 'S'}});
    rows.addRow ("Target", {Action{"target_down", 'Y'}, Action{"target_up", 'X'}});
    rows.addRow ("Vovozad", {Action{"vovozad_down", 'R'}, Action{"vovozad_up", 'T'}});
    rows.addRow ("Bands", {Action{"bands_down", 'F'}, Action{"bands_up", 'G'}});
    rows.addRow ("Width", {Action{"width_down", 'V'}, Action{"width_up", 'B'}});
}
} // namespace lumbra_test
