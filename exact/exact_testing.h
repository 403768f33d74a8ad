// Test support for the exact solution: references in long double, which holds three more
// digits than the double evaluation and, for erfc, a range beyond z = 100.
#pragma once

// exp(z^2) erfc(z) for z >= 0.
long double erfcx_reference(long double z);
