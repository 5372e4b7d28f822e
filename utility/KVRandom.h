// The program-wide random numbers of the game rules.
#pragma once

namespace korvane::utility {

// 0 for n = 0; one raw 32-bit draw of the program-wide Mersenne Twister for n = -1; otherwise a
// uniform integer from 0 to n, both ends included (0 for n below -1, which nobody asks for).
int randomInt(int n);

// lrand48 scaled to 0..1; its largest values round to exactly 1.0.
float randomFloat();

} // namespace korvane::utility
