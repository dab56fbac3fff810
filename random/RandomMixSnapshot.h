#pragma once

// One kept state of the sixteen tracks for the RANDOM MIX blend (the ORIGINAL and the two
// working states). Filled by the randomiser; the editor only owns the three slots.
struct RandomMixSnapshot
{
};
